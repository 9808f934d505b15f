/*
 * Keeps the embedded translation files in step with the program's sources. scanSources extracts
 * the translated texts; they are compared with English.ts in both directions, and Русский.ts is
 * then compared with English.ts message by message. A last test checks that parsing and writing
 * each file gives back the same bytes. The files are read from the resources under :/lang/, and
 * the sources from the folder that QV_SOURCE_DIR names.
 */
#include "tests/translation/SourceTexts.h"
#include "tests/translation/TranslationRows.h"

#include "translation/TranslationFile.h"
#include "translation/utils.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

namespace {

using translation::ContextMap;

// The name is decoded as UTF-8 because one of the files has a Cyrillic name.
ContextMap builtIn(const char *name)
{
    return translation::parse(
        translation::utils::ReadAllFile(QStringLiteral(":/lang/") + QString::fromUtf8(name)));
}

// Both values go into one arg() call, which replaces the markers in a single pass. With two
// chained calls a source such as "%1 clone" would have its own %1 filled by the second one.
QString keyText(const QString &context, const QString &source)
{
    return QStringLiteral("[%1] \"%2\"").arg(context, source);
}

// The "%1"-style placeholders of a text, each once.
QSet<QString> placeholders(const QString &text)
{
    // A set ignores order and repetition, so a translation may turn "%1 of %2" into "%2: %1". The
    // pattern takes all digits that follow, so "%10" is one placeholder and not "%1" with a zero
    // after it.
    QSet<QString> found;
    auto it = QRegularExpression(QStringLiteral("%[0-9]+")).globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured());
    return found;
}

qv::test::sSourceScan programSources()
{
    return qv::test::scanSources(QStringLiteral(QV_SOURCE_DIR),
        { QStringLiteral("app"), QStringLiteral("fold"), QStringLiteral("toolbox"),
            QStringLiteral("translation"), QStringLiteral("qmlui"), QStringLiteral("resources") });
}

TEST(BuiltInTranslations, sourcesNameTheContextOfEveryText)
{
    EXPECT_EQ(programSources().contextless, QStringList())
        << "use translate or qsTranslate with one of the program's contexts";
}

TEST(BuiltInTranslations, englishListsExactlyTheTextsTheSourcesTranslate)
{
    const std::vector<qv::test::sSourceText> texts = programSources().texts;
    // With no texts found, the loop over them would pass without checking anything.
    ASSERT_GT(texts.size(), 100u) << "the extraction found too little to be trusted";
    const ContextMap english = builtIn("English.ts");

    QSet<QString> inSources;
    for (const qv::test::sSourceText &text : texts) {
        // The set leaves out the disambiguation, so the reverse check below matches on context and
        // source. The check here matches the disambiguation as well.
        inSources.insert(keyText(text.context, text.source));
        // value() gives an empty map for an unknown context, so a whole missing context is
        // reported text by text.
        EXPECT_TRUE(english.value(text.context).contains({ text.source, text.disambiguation }))
            << "missing from English.ts: " << keyText(text.context, text.source).toStdString()
            << " (" << text.file.toStdString() << ")";
    }
    // The other direction: an entry that stays in the file after its text has left the sources
    // fails here.
    for (auto context = english.cbegin(); context != english.cend(); ++context) {
        for (auto message = context->cbegin(); message != context->cend(); ++message) {
            EXPECT_TRUE(inSources.contains(keyText(context.key(), message.key().source)))
                << "no longer translated by the sources: "
                << keyText(context.key(), message.key().source).toStdString();
            EXPECT_TRUE(message->translation.isEmpty() && !message->ok)
                << "the reference holds empty unfinished translations: "
                << message.key().source.toStdString();
        }
    }
}

TEST(BuiltInTranslations, russianTranslatesEveryReferenceMessage)
{
    const ContextMap english = builtIn("English.ts");
    const ContextMap russian = builtIn("Русский.ts");
    // Stops at once when the contexts differ, since the loop looks up the Russian messages by the
    // English contexts.
    ASSERT_EQ(russian.keys(), english.keys());
    for (auto context = english.cbegin(); context != english.cend(); ++context) {
        // The copy is kept in a variable because value() returns a temporary, and both iterators
        // of the loop below must belong to the same map.
        const auto translated = russian.value(context.key());
        EXPECT_EQ(translated.keys(), context->keys()) << context.key().toStdString();
        for (auto message = translated.cbegin(); message != translated.cend(); ++message) {
            const std::string where = keyText(context.key(), message.key().source).toStdString();
            EXPECT_TRUE(message->ok) << "unfinished: " << where;
            EXPECT_FALSE(message->translation.trimmed().isEmpty()) << "empty: " << where;
            EXPECT_EQ(placeholders(message->translation), placeholders(message.key().source))
                << "placeholders differ: " << where;
            EXPECT_EQ(message->translation.count(QLatin1Char('\n')),
                message.key().source.count(QLatin1Char('\n')))
                << "line breaks differ: " << where;
        }
    }
}

TEST(BuiltInTranslations, filesAreWrittenAsTheEditorWritesThem)
{
    for (const char *name : { "English.ts", "Русский.ts" }) {
        const QByteArray bytes
            = translation::utils::ReadAllFile(QStringLiteral(":/lang/") + QString::fromUtf8(name));
        // Comparing bytes and not parsed maps also catches differences in layout, order or
        // escaping that parsing would hide.
        EXPECT_EQ(translation::make(translation::parse(bytes)), bytes) << name;
    }
}

} // namespace
