#include "translation/Translator.h"

#include <QTranslator>

namespace translation {

namespace {

class MyTranslator : public QTranslator
{
public:
    explicit MyTranslator(const ContextMap &map)
        : m_map(map)
    { }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
        int n) const override
    {
        Q_UNUSED(n);
        const QString source = QString::fromUtf8(sourceText);
        const auto messages = m_map.constFind(QString::fromUtf8(context));
        if (messages != m_map.cend()) {
            const auto entry = messages->constFind({ source, QString::fromUtf8(disambiguation) });
            // A finished but empty translation would leave a blank label: show the source.
            if (entry != messages->cend() && entry->ok && !entry->translation.isEmpty())
                return entry->translation;
        }
        // Never a null string: Qt would then ask the translators installed earlier.
        return source.isNull() ? QLatin1String("") : source;
    }

    bool isEmpty() const override { return m_map.isEmpty(); }

private:
    const ContextMap m_map;
};

} // namespace

QTranslator *makeTranslator(const ContextMap &map) { return new MyTranslator(map); }

} // namespace translation
