/*
 * Finds shown texts that still read as the English source of a message for which the language map
 * holds other words. The map is first flattened into two sets of trimmed strings, sources and
 * translations. The caller's own names then leave the source set, and one walk down the item tree
 * compares each text line with both sets.
 */
#include "tests/app/support/UntranslatedTexts.h"

#include <QQuickItem>

namespace qv::test {

namespace {

// The English sources that `shown` translates into other words, and all of its translations.
struct sLanguage
{
    QSet<QString> translatedSources;
    QSet<QString> translations;
};

sLanguage languageOf(const translation::ContextMap &shown)
{
    sLanguage language;
    for (const translation::MessageMap &messages : shown) {
        for (auto message = messages.cbegin(); message != messages.cend(); ++message) {
            const QString &translated = message->translation;
            // Unfinished or blank entries add to neither set, so a text that has no other entry is
            // not reported.
            if (!message->ok || translated.trimmed().isEmpty())
                continue;
            language.translations.insert(translated.trimmed());
            if (translated != message.key().source)
                language.translatedSources.insert(message.key().source.trimmed());
        }
    }
    return language;
}

bool isFadedOut(const QQuickItem *item)
{
    // collect() does not go below a faded item, so this walk matters for the ancestors above the
    // root it was given.
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->opacity() < 0.01)
            return true;
    }
    return false;
}

void collect(QQuickItem *item, const sLanguage &language, QStringList &found)
{
    if (!item->isVisible() || item->opacity() < 0.01)
        return;
    // Text fields hold what the user typed; labels, titles and read-only logs are the window's.
    const bool isText = item->inherits("QQuickText")
        || (item->inherits("QQuickTextEdit") && item->property("readOnly").toBool());
    if (isText && !isFadedOut(item)) {
        const QStringList lines
            = item->property("text").toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const QString text = line.trimmed();
            // A word such as "PNG" that translates to itself is in the translations alone, and a
            // source that is also some message's translation passes too.
            if (language.translatedSources.contains(text) && !language.translations.contains(text))
                found << QStringLiteral("left in English: \"%1\" (%2 %3)")
                             .arg(text, QString::fromLatin1(item->metaObject()->className()),
                                 item->objectName());
        }
    }
    for (QQuickItem *child : item->childItems())
        collect(child, language, found);
}

} // namespace

QStringList untranslatedTexts(
    QQuickItem *root, const translation::ContextMap &shown, const QSet<QString> &fromData)
{
    QStringList found;
    if (!root)
        return found;
    sLanguage language = languageOf(shown);
    language.translatedSources.subtract(fromData);
    collect(root, language, found);
    return found;
}

} // namespace qv::test
