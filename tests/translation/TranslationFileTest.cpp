/*
 * Tests the path of a TS translation file through the program: parse turns its bytes into a
 * ContextMap, merge fits one map to the keys of another, make writes a map back as bytes, and
 * makeTranslator answers Qt lookups from a map. Expected maps are built by mapOf from rows of
 * context, source, comment, translation and finished flag, so results are compared as whole maps.
 * The table-driven tests pair a case struct with a parameterised fixture, and the cases are listed
 * after the test body. Two tests near the end install translators in QCoreApplication, which is
 * state shared by the whole process, and remove them again before they return.
 */
#include "translation/TranslationFile.h"
#include "translation/Translator.h"

#include "tests/support/TestHelpers.h"
#include "tests/translation/TranslationRows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include <memory>
#include <thread>
#include <vector>

namespace {

using qv::test::errorOf;
using qv::test::mapOf;
using translation::ContextMap;

// These texts are compared with what parse throws, so a change of wording there has to be made
// here too. The first stands for input that is not well-formed XML, the second for well-formed XML
// with another root element.
const char *const kNotXml = "Can't parse the XML data of the translation file";
const char *const kNotTs = "The translation file has incorrect format";

struct ParseCase
{
    const char *what;
    // Raw bytes rather than a QString, because the XML declaration inside them decides how they
    // are decoded.
    QByteArray data;
    // A null comment means the message has no comment element, and the last field is true when the
    // translation counts as finished. An empty list says that nothing in the data survives
    // parsing.
    std::vector<qv::test::sMessageRow> expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's description in
// failure messages; without it the struct would be shown as a dump of bytes.
void PrintTo(const ParseCase &c, std::ostream *out) { *out << c.what; }

class ParseTest : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseTest, readsTheMessagesThatCount)
{
    EXPECT_EQ(translation::parse(GetParam().data), mapOf(GetParam().expected));
}

// Wraps a body in the declaration, doctype and root element, so a case spells out just the
// contexts it is about. The body must be UTF-8 to match the declaration. Cases that need another
// root or encoding write the whole file themselves.
QByteArray ts(const char *body)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                      "<TS version=\"2.1\" language=\"ru_RU\">\n")
        + body + "</TS>\n";
}

// Covers in one sample a location element, a message with a comment, an unfinished one, and texts
// that run over a line end. The second line of those texts starts at the margin because
// indentation would become part of the text.
const char *const kTwoContexts = "<context>\n"
                                 "    <name>Main Window</name>\n"
                                 "    <message>\n"
                                 "        <location filename=\"a.qml\" line=\"3\"/>\n"
                                 "        <source>Open</source>\n"
                                 "        <comment>menu</comment>\n"
                                 "        <translation>Открыть</translation>\n"
                                 "    </message>\n"
                                 "    <message>\n"
                                 "        <source>Close</source>\n"
                                 "        <translation type=\"unfinished\">Закрыть</translation>\n"
                                 "    </message>\n"
                                 "</context>\n"
                                 "<context>\n"
                                 "    <name>Export</name>\n"
                                 "    <message>\n"
                                 "        <source>Line one\n"
                                 "line two</source>\n"
                                 "        <translation>Строка один\n"
                                 "строка два</translation>\n"
                                 "    </message>\n"
                                 "</context>\n";

// The location leaves no trace in the rows, and the type attribute of the second message shows up
// as a false finished flag.
const std::vector<qv::test::sMessageRow> kTwoContextsRows
    = { { "Main Window", "Open", "menu", "Открыть", true },
          { "Main Window", "Close", nullptr, "Закрыть", false },
          { "Export", "Line one\nline two", nullptr, "Строка один\nстрока два", true } };

// Takes the array by value because replace changes it in place. The input must have bare LF line
// ends: an existing CR LF would turn into CR CR LF.
QByteArray withCrLf(QByteArray data) { return data.replace("\n", "\r\n"); }

QByteArray latin1File()
{
    // The bytes F6 and DF are ö and ß in ISO-8859-1 and are not valid UTF-8 here, so the case
    // passes only if the declared encoding is used. The literal is split before the final e
    // because e is a hex digit, and the compiler would read it as part of the escape.
    QByteArray data = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<TS><context><name>E</name>"
                      "<message><source>Size</source><translation>Gr\xf6\xdf"
                      "e</translation></message></context></TS>";
    return data;
}

// Within a context, source and comment together form the key. In the case with equal keys, the
// second A replaces 1 by 2, while the second context E adds A with comment x and text 3 to the
// first instead of replacing it, which leaves two messages. In the lone CR case the character
// reference 13 also has to become LF; XML's own line end handling covers literal CRs but not
// references, so parse must convert after decoding.
INSTANTIATE_TEST_SUITE_P(Files, ParseTest,
    ::testing::Values(ParseCase { "LF line ends", ts(kTwoContexts), kTwoContextsRows },
        ParseCase { "CRLF line ends read as LF", withCrLf(ts(kTwoContexts)), kTwoContextsRows },
        ParseCase { "lone CR inside texts becomes LF",
            ts("<context><name>E</name><message><source>a\rb</source><comment>c\rd</comment>"
               "<translation>e\rf&#13;g</translation></message></context>"),
            { { "E", "a\nb", "c\nd", "e\nf\ng", true } } },
        ParseCase { "lower-case root ts",
            "<ts><context><name>E</name><message><source>A</source><translation>B</translation>"
            "</message></context></ts>",
            { { "E", "A", nullptr, "B", true } } },
        ParseCase { "any type value is unfinished, an empty one finished",
            ts("<context><name>E</name>"
               "<message><source>A</source><translation type=\"obsolete\">a</translation>"
               "</message><message><source>B</source><translation type=\"vanished\">b"
               "</translation></message><message><source>C</source><translation type=\"\">c"
               "</translation></message></context>"),
            { { "E", "A", nullptr, "a", false }, { "E", "B", nullptr, "b", false },
                { "E", "C", nullptr, "c", true } } },
        ParseCase { "messages without source text or translation element are dropped",
            ts("<context><name>E</name>"
               "<message><source></source><translation>x</translation></message>"
               "<message><translation>y</translation></message>"
               "<message><source>No translation</source></message>"
               "<message><source>Kept</source><translation/></message></context>"),
            { { "E", "Kept", nullptr, "", true } } },
        ParseCase { "contexts without a name are dropped whole",
            ts("<context><message><source>A</source><translation>a</translation></message>"
               "</context><context><name>  </name><message><source>B</source>"
               "<translation>b</translation></message></context>"),
            {} },
        ParseCase { "name trimmed, read after the messages, first one counts",
            ts("<context><message><source>A</source><translation>a</translation></message>"
               "<name> Main Window\n</name><name>Other</name></context>"),
            { { "Main Window", "A", nullptr, "a", true } } },
        ParseCase { "later message and context with the same key win",
            ts("<context><name>E</name><message><source>A</source><translation>1</translation>"
               "</message><message><source>A</source><translation>2</translation></message>"
               "</context><context><name>E</name><message><source>A</source><comment>x"
               "</comment><translation>3</translation></message></context>"),
            { { "E", "A", nullptr, "2", true }, { "E", "A", "x", "3", true } } },
        ParseCase { "only context and message elements are read",
            ts("<defaultcodec/><context><name>E</name><extra><message><source>Hidden</source>"
               "<translation>h</translation></message></extra><message><source>A</source>"
               "<translation><b>bold</b> text</translation><source>Second</source>"
               "<translation>ignored</translation></message></context>"),
            { { "E", "A", nullptr, "bold text", true } } },
        ParseCase { "entities and the encoding of the declaration",
            ts("<context><name>&quot;A&amp;B&quot;</name><message><source>&lt;it&apos;s&gt;"
               "</source><translation>&#x44F;</translation></message></context>"),
            { { "\"A&B\"", "<it's>", nullptr, "я", true } } },
        ParseCase {
            "ISO-8859-1 declared", latin1File(), { { "E", "Size", nullptr, "Größe", true } } }),
    qv::test::NameFromWhat());

struct RefusedCase
{
    const char *what;
    QByteArray data;
    // The full text of the expected exception, one of the two constants above.
    const char *error;
};

void PrintTo(const RefusedCase &c, std::ostream *out) { *out << c.what; }

class RefusedTest : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RefusedTest, throwsItsText)
{
    // The lambda needs no capture because GetParam is a static member of the fixture.
    EXPECT_EQ(errorOf([] { translation::parse(GetParam().data); }), GetParam().error);
}

// The last case is both malformed and wrongly rooted and must give the XML error, so a wrong root
// may be reported only once the document has been read to its end. The second root after TS
// likewise shows up only when reading goes on past the first closing tag. The TSX case requires
// the root name to match as a whole, not by its beginning.
INSTANTIATE_TEST_SUITE_P(Files, RefusedTest,
    ::testing::Values(RefusedCase { "empty data", "", kNotXml },
        RefusedCase { "plain text", "English.ts", kNotXml },
        RefusedCase { "unclosed element", ts("<context><name>E</name>"), kNotXml },
        RefusedCase { "mismatched tags", "<TS><context></TS></context>", kNotXml },
        RefusedCase { "undeclared entity", ts("<context><name>&nbsp;</name></context>"), kNotXml },
        RefusedCase { "second root after TS", "<TS></TS><TS></TS>", kNotXml },
        RefusedCase { "root context", "<context><name>E</name></context>", kNotTs },
        RefusedCase { "root with TS prefix", "<TSX/>", kNotTs },
        RefusedCase { "malformed beats wrong root", "<context><name>E</context>", kNotXml }),
    qv::test::NameFromWhat());

TEST(MakeTest, writesTheLinesByteForByte)
{
    // The rows are deliberately out of order: the output puts "A & <B>" before "Main Window" and
    // "Close" before "Open", so it follows the keys and not the order of insertion.
    const ContextMap map = mapOf({ { "Main Window", "Open", "menu", "Открыть", true },
        { "Main Window", "Close", nullptr, "", false },
        { "A & <B>", "Say \"it's\"\nnow", nullptr, "«Скажи»\nсейчас", false } });
    // Quotes and apostrophes are escaped as well as the markup characters, line ends inside texts
    // are written raw, and an empty translation keeps separate opening and closing tags. A message
    // with a null comment gets no comment element at all.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<!DOCTYPE TS>\n"
                                "<TS version=\"2.1\">\n"
                                "<context>\n"
                                "    <name>A &amp; &lt;B&gt;</name>\n"
                                "    <message>\n"
                                "        <source>Say &quot;it&apos;s&quot;\n"
                                "now</source>\n"
                                "        <translation type=\"unfinished\">«Скажи»\n"
                                "сейчас</translation>\n"
                                "    </message>\n"
                                "</context>\n"
                                "<context>\n"
                                "    <name>Main Window</name>\n"
                                "    <message>\n"
                                "        <source>Close</source>\n"
                                "        <translation type=\"unfinished\"></translation>\n"
                                "    </message>\n"
                                "    <message>\n"
                                "        <source>Open</source>\n"
                                "        <comment>menu</comment>\n"
                                "        <translation>Открыть</translation>\n"
                                "    </message>\n"
                                "</context>\n"
                                "</TS>\n";
    EXPECT_EQ(translation::make(map), expected);
}

// Even without contexts the root is written as an opening and a closing tag on their own lines.
TEST(MakeTest, emptyMapIsAnEmptyTsFile)
{
    EXPECT_EQ(translation::make({}),
        QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                   "<TS version=\"2.1\">\n</TS>\n"));
}

TEST(MakeTest, obsoleteComesBackUnfinishedWithoutLocations)
{
    // The map keeps just a finished flag, so obsolete and unfinished become the same on reading
    // and are written back as unfinished. The locations and the language attribute that ts adds
    // are lost in the same way.
    const QByteArray file = ts("<context><name>E</name><message>"
                               "<location filename=\"x.cpp\" line=\"1\"/><source>Old</source>"
                               "<translation type=\"obsolete\">Старое</translation>"
                               "</message></context>");
    EXPECT_EQ(translation::make(translation::parse(file)),
        QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                   "<TS version=\"2.1\">\n<context>\n    <name>E</name>\n    <message>\n"
                   "        <source>Old</source>\n"
                   "        <translation type=\"unfinished\">Старое</translation>\n"
                   "    </message>\n</context>\n</TS>\n"));
}

TEST(MakeTest, roundTripGivesTheSameMap)
{
    // Picks texts that a careless reader or writer would alter: outer spaces, a translation of a
    // single blank, double and trailing line ends, markup characters, and characters outside the
    // Basic Multilingual Plane. Context names have no outer spaces and texts no CR, since parse
    // trims the former and turns the latter into LF, so such a map would not come back equal.
    const ContextMap map = mapOf({ { "Main Window", "Open", "menu", "Открыть", true },
        { "Main Window", "Open", nullptr, "Открыть файл", false },
        { "Main Window", "  padded  ", " note ", "  с пробелами  ", true },
        { "Main Window", "Blank", nullptr, " ", true },
        { "Export", "Error '%1':\n%2", nullptr, "Ошибка «%1»:\n\n%2\n", true },
        { "Export", "<&>\"'", "<&>\"'", "<&>\"'", false }, { "Empty", "Text", nullptr, "", false },
        { "Ünïcødé 日本", "😀 emoji", nullptr, "😀 эмодзи", true } });
    EXPECT_EQ(translation::parse(translation::make(map)), map);
}

struct MergeCase
{
    const char *what;
    // Supplies text and finished flag for keys that the reference also has.
    std::vector<qv::test::sMessageRow> translation;
    // Decides which keys exist in the result; its own text and flag are used where the translation
    // has no such key.
    std::vector<qv::test::sMessageRow> reference;
    std::vector<qv::test::sMessageRow> expected;
};

void PrintTo(const MergeCase &c, std::ostream *out) { *out << c.what; }

class MergeTest : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(MergeTest, keepsExactlyTheReferenceKeys)
{
    const MergeCase &c = GetParam();
    // The order of the arguments matters: swapped, the result would keep the keys of the
    // translation instead of those of the reference.
    EXPECT_EQ(translation::merge(mapOf(c.translation), mapOf(c.reference)), mapOf(c.expected));
}

// In the dropped case, A with the comment "other" goes although the reference has a plain A,
// because the comment is part of the key. In the missing case, B and the whole context New are
// taken over unchanged, so C arrives with the text "ref" and still finished.
INSTANTIATE_TEST_SUITE_P(Maps, MergeTest,
    ::testing::Values(MergeCase { "shared keys keep the translation",
                          { { "E", "A", nullptr, "а", true }, { "E", "B", nullptr, "б", false } },
                          { { "E", "A", nullptr, "", false }, { "E", "B", nullptr, "", false } },
                          { { "E", "A", nullptr, "а", true }, { "E", "B", nullptr, "б", false } } },
        MergeCase { "dropped messages and contexts",
            { { "E", "A", nullptr, "а", true }, { "E", "Gone", nullptr, "нет", true },
                { "E", "A", "other", "а2", true }, { "Old", "X", nullptr, "икс", true } },
            { { "E", "A", nullptr, "", false } }, { { "E", "A", nullptr, "а", true } } },
        MergeCase { "missing keys and contexts come from the reference",
            { { "E", "A", nullptr, "а", true } },
            { { "E", "A", nullptr, "", false }, { "E", "B", nullptr, "", false },
                { "New", "C", "c", "ref", true } },
            { { "E", "A", nullptr, "а", true }, { "E", "B", nullptr, "", false },
                { "New", "C", "c", "ref", true } } },
        MergeCase { "empty reference empties the translation", { { "E", "A", nullptr, "а", true } },
            {}, {} },
        MergeCase { "empty translation becomes the reference", {},
            { { "E", "A", nullptr, "", false } }, { { "E", "A", nullptr, "", false } } }),
    qv::test::NameFromWhat());

struct TranslatorCase
{
    const char *what;
    const char *context;
    const char *source;
    const char *disambiguation;
    // For a key without a usable translation this is the source text itself, not an empty string.
    const char *expected;
};

void PrintTo(const TranslatorCase &c, std::ostream *out) { *out << c.what; }

class TranslatorTest : public ::testing::TestWithParam<TranslatorCase>
{
protected:
    // "Close" has a text but is unfinished and "Blank" is finished but empty, so both must fall
    // back to the source. "Open" appears with and without a comment to show that the two are
    // separate keys.
    static ContextMap table()
    {
        return mapOf({ { "Main Window", "Open", nullptr, "Открыть", true },
            { "Main Window", "Open", "menu", "Открыть…", true },
            { "Main Window", "Close", nullptr, "Закрыть", false },
            { "Main Window", "Blank", nullptr, "", true },
            { "Export", "%n files", nullptr, "%n файлов", true } });
    }
};

TEST_P(TranslatorTest, answersOnlyWithFinishedTexts)
{
    const TranslatorCase &c = GetParam();
    const std::unique_ptr<QTranslator> translator(translation::makeTranslator(table()));
    // Asks the translator directly without installing it, so Qt does not fill in the count and
    // "%n" is expected back as it stands.
    const QString answer = translator->translate(c.context, c.source, c.disambiguation);
    EXPECT_EQ(answer, QString::fromUtf8(c.expected));
    // Qt takes a null string as "not found" and goes on to the next installed translator, so even
    // a miss has to give a real string.
    EXPECT_FALSE(answer.isNull());
}

// The "Größe" case is a miss on purpose: the fallback must decode the source as UTF-8, or each
// non-ASCII letter would come out as two wrong characters.
INSTANTIATE_TEST_SUITE_P(Keys, TranslatorTest,
    ::testing::Values(
        TranslatorCase { "finished translation", "Main Window", "Open", nullptr, "Открыть" },
        TranslatorCase {
            "disambiguation is part of the key", "Main Window", "Open", "menu", "Открыть…" },
        TranslatorCase {
            "unfinished text is never shown", "Main Window", "Close", nullptr, "Close" },
        TranslatorCase {
            "finished empty text shows the source", "Main Window", "Blank", nullptr, "Blank" },
        TranslatorCase { "unknown text", "Main Window", "Save", nullptr, "Save" },
        TranslatorCase { "unknown context", "Other", "Open", nullptr, "Open" },
        TranslatorCase { "source decoded from UTF-8", "Other", "Größe", nullptr, "Größe" },
        TranslatorCase { "placeholder left to Qt", "Export", "%n files", nullptr, "%n файлов" }),
    qv::test::NameFromWhat());

TEST(TranslatorInstalled, answersForTheWholeApplicationAndHidesEarlierTranslators)
{
    // Answers every lookup with a marked text, so a lookup that slips past the translator under
    // test shows up as "earlier ..." instead of the plain source.
    class EarlierTranslator : public QTranslator
    {
    public:
        QString translate(const char *, const char *sourceText, const char *, int) const override
        {
            return QStringLiteral("earlier ") + QString::fromUtf8(sourceText);
        }
        // A QTranslator with no file loaded reports itself as empty, and installTranslator returns
        // false for an empty one, which would stop the test at the assertion below.
        bool isEmpty() const override { return false; }
    } earlier;
    const std::unique_ptr<QTranslator> translator(
        translation::makeTranslator(mapOf({ { "Export", "%n files", nullptr, "%n файлов", true },
            { "Export", "Close", nullptr, "Закрыть", false } })));
    // Qt asks the translator installed last first, so the one under test has to go in second. Both
    // calls need a live QCoreApplication object.
    ASSERT_TRUE(QCoreApplication::installTranslator(&earlier));
    ASSERT_TRUE(QCoreApplication::installTranslator(translator.get()));

    // The translator returns "%n файлов" and QCoreApplication then puts the count 3 in place of
    // "%n".
    EXPECT_EQ(QCoreApplication::translate("Export", "%n files", nullptr, 3), "3 файлов");
    // An unfinished text and an unknown context both end at this translator with the source text,
    // so the earlier one is not reached.
    EXPECT_EQ(QCoreApplication::translate("Export", "Close"), "Close");
    EXPECT_EQ(QCoreApplication::translate("Main Window", "Open"), "Open");

    // Translators stay installed for the whole application, and both objects are locals, so they
    // are taken out before the test ends.
    QCoreApplication::removeTranslator(translator.get());
    QCoreApplication::removeTranslator(&earlier);
}

TEST(TranslatorInstalled, answersSeveralThreadsAtOnce)
{
    const std::unique_ptr<QTranslator> translator(translation::makeTranslator(
        mapOf({ { "Export", "Exporting to %1", nullptr, "Экспорт в %1", true } })));
    ASSERT_TRUE(QCoreApplication::installTranslator(translator.get()));
    // One counter per thread, so the threads share no written element and need no lock. The vector
    // gets its full size here and is not resized later, which keeps the references held by the
    // threads valid.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int &count : wrong) {
        // Mismatches are counted instead of checked with EXPECT inside the thread. Four threads
        // with 2000 rounds of two lookups make 16000 calls, half of them hits and half misses.
        threads.emplace_back([&count] {
            for (int i = 0; i < 2000; ++i) {
                if (QCoreApplication::translate("Export", "Exporting to %1")
                    != QStringLiteral("Экспорт в %1"))
                    ++count;
                if (QCoreApplication::translate("Export", "Other") != QStringLiteral("Other"))
                    ++count;
            }
        });
    }
    // Joining comes first so that no thread is still translating when the translator is removed,
    // and so that the counters are final when they are compared.
    for (std::thread &thread : threads)
        thread.join();
    QCoreApplication::removeTranslator(translator.get());
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Emptiness depends on whether the map has contexts, not on whether it holds a text that can be
// shown: a single unfinished message is enough to be non-empty. This matters because
// installTranslator returns false for an empty translator.
TEST(TranslatorInstalled, emptyOnlyWithoutContexts)
{
    EXPECT_TRUE(std::unique_ptr<QTranslator>(translation::makeTranslator({}))->isEmpty());
    EXPECT_FALSE(std::unique_ptr<QTranslator>(
        translation::makeTranslator(mapOf({ { "E", "A", nullptr, "a", false } })))
                     ->isEmpty());
}

} // namespace
