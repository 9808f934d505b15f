/*
 * Checks translate(), which gives an installed translator's answer or else the source text, with
 * %n filled in when a count is given. A table of cases runs with and without a small QTranslator
 * that knows three keys. The fixture installs it on the application and takes it off again,
 * because installed translators act on the whole process.
 */
#include "translation/translate.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

namespace {

// A translator with a fixed table, standing in for the run-time translator of the
// translation server: it answers only for the keys it knows, like the real one.
class TableTranslator : public QTranslator
{
public:
    // The key joins context, text and disambiguation with bars; without a disambiguation it ends
    // in a bar, as in "Main Window|Untitled|". The count is left unused and "%n fichiers" is
    // returned as it stands, so the number has to be filled in after the lookup.
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
        int n) const override
    {
        const QByteArray key = QByteArray(context) + '|' + sourceText + '|' + disambiguation;
        if (key == "Main Window|Untitled|")
            return QString::fromUtf8("Sans titre");
        if (key == "Main Window|Open|menu")
            return QString::fromUtf8("Ouvrir…");
        if (key == "Export|%n files|")
            return QString::fromUtf8("%n fichiers");
        // A null string is how a QTranslator says that it has no entry; an empty one that is not
        // null would count as a translation.
        return QString();
    }
    // A QTranslator that has loaded no file calls itself empty, and installTranslator then returns
    // false, which would fail the assertion in SetUp.
    bool isEmpty() const override { return false; }
};

struct TranslateCase
{
    const char *what;
    bool withTranslator;
    const char *context;
    const char *text;
    const char *disambiguation;
    // Negative means that no count is given, so %n stays in the text.
    int n;
    const char *expected; // UTF-8
};

void PrintTo(const TranslateCase &c, std::ostream *out) { *out << c.what; }

class TranslateTest : public ::testing::TestWithParam<TranslateCase>
{
protected:
    void SetUp() override
    {
        if (GetParam().withTranslator) {
            ASSERT_TRUE(QCoreApplication::installTranslator(&m_translator));
        }
    }
    // Runs for the cases without a translator too; removing one that is not installed just returns
    // false.
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    TableTranslator m_translator;
};

TEST_P(TranslateTest, givesTranslationOrSourceText)
{
    const TranslateCase &c = GetParam();
    const QString result = translate(c.context, c.text, c.disambiguation, c.n);
    EXPECT_EQ(result, QString::fromUtf8(c.expected));
    // EXPECT_EQ treats a null and an empty string as equal, so this is checked apart.
    EXPECT_FALSE(result.isNull());
}

// The literals break off after \x9f because a hex escape takes every hex digit that follows, and
// the "e" of "Größe" is one. The numbered case passes n = 2 to show that a count fills %n and
// leaves %1 and %2 alone.
INSTANTIATE_TEST_SUITE_P(Cases, TranslateTest,
    ::testing::Values(TranslateCase { "source text without translator", false, "Main Window",
                          "Untitled", nullptr, -1, "Untitled" },
        TranslateCase { "source text decoded from UTF-8", false, "Main Window",
            "Gr\xc3\xb6\xc3\x9f"
            "e \xc2\xbd mm",
            nullptr, -1,
            "Gr\xc3\xb6\xc3\x9f"
            "e \xc2\xbd mm" },
        TranslateCase { "negative n keeps the placeholder", false, "Export", "%n files", nullptr,
            -1, "%n files" },
        TranslateCase {
            "n fills the placeholder", false, "Export", "%n files", nullptr, 3, "3 files" },
        TranslateCase { "numbered arguments stay for the caller", false, "Main Window",
            "%1 clone #%2", nullptr, 2, "%1 clone #%2" },
        TranslateCase {
            "installed translation", true, "Main Window", "Untitled", nullptr, -1, "Sans titre" },
        TranslateCase {
            "unknown text falls back to source", true, "Main Window", "Save", nullptr, -1, "Save" },
        TranslateCase { "other context falls back to source", true, "Export", "Untitled", nullptr,
            -1, "Untitled" },
        TranslateCase { "disambiguation selects the entry", true, "Main Window", "Open", "menu", -1,
            "Ouvrir\xe2\x80\xa6" },
        TranslateCase { "without disambiguation another entry", true, "Main Window", "Open",
            nullptr, -1, "Open" },
        TranslateCase { "n fills the translated placeholder", true, "Export", "%n files", nullptr,
            12, "12 fichiers" }),
    qv::test::NameFromWhat());

TEST(Translate, defaultsAreNoDisambiguationAndNoCount)
{
    // The %n that remains shows that the default count is negative.
    EXPECT_EQ(translate("Main Window", "%n Untitled"), QStringLiteral("%n Untitled"));
}

} // namespace
