#pragma once

// Readable GoogleTest failure messages for Qt values: texts as text, not as UTF-16 code units.

#include <QString>
#include <QVariant>

#include <ostream>

QT_BEGIN_NAMESPACE

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant &value, std::ostream *out)
{
    *out << (value.isValid() ? value.typeName() : "invalid") << '('
         << value.toString().toStdString() << ')';
}

QT_END_NAMESPACE
