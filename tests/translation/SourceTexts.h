#pragma once

#include <QString>

#include <vector>

namespace qv::test {

// A text the program translates, found in its sources.
struct sSourceText
{
    QString context;
    QString source;
    QString file; // relative to the source root
};

// Every `translate`, `qsTranslate`, `QCoreApplication::translate` and `QT_TRANSLATE_NOOP` call
// in the C++, QML and JavaScript files below `folders` of `root` whose context and text are
// string literals, the context also a constant of the same file (`kContext = "Export";`).
// Adjacent literals join; comments are skipped.
std::vector<sSourceText> extractSourceTexts(const QString &root, const QStringList &folders);

} // namespace qv::test
