/*
 * Feeds small texts to the parser's static helpers and compares the exact result or error text.
 * Comment removal comes first because include expansion builds on it: directives are looked for in
 * text whose comments are already gone, and included files are stripped the same way. The include
 * tests write real files, since a directive names a path to read. The scanning helpers at the end
 * work on QStringRef views, so each test keeps its text in a named local that outlives the view.
 */
#include "app/renderer/shaders/GeneralParser.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

using app::renderer::GeneralParser;

namespace {

// The descriptions contain blanks and commas, which gtest does not accept in test names, so the
// suites pass a name generator along with the rows.
struct CommentCase
{
    const char *what;
    const char *text;
    const char *expected;
};

void PrintTo(const CommentCase &c, std::ostream *out) { *out << c.what; }

class RemoveCommentsTest : public ::testing::TestWithParam<CommentCase>
{
};

// The result is turned into a std::string so that it is compared by content with the expected C
// string.
TEST_P(RemoveCommentsTest, keepsCodeAndDropsCommentsAndBlankLines)
{
    EXPECT_EQ(GeneralParser::removeComments(QString::fromUtf8(GetParam().text)).toStdString(),
        GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, RemoveCommentsTest,
    ::testing::Values(CommentCase { "no comment", "a\nb", "a\nb" },
        CommentCase { "line comment", "a // note\nb", "a \nb" },
        CommentCase { "block comment inside a line", "a /* c */ b", "a  b" },
        CommentCase { "block closed by a run of stars", "a /* c **/ b", "a  b" },
        CommentCase { "block across lines joins the code", "a /* one\ntwo */ b\nc", "a  b\nc" },
        CommentCase { "comment-only lines leave no trace", "// x\n/* y */\nb\n// z", "b\n" },
        CommentCase { "division continued on the next line", "x = y /\nz", "x = y /\nz" },
        CommentCase { "division inside a line", "a/b", "a/b" },
        CommentCase { "line comment inside a block means nothing", "/* // */x", "x" },
        CommentCase { "block opener inside a line comment means nothing", "a // /*\nb", "a \nb" },
        CommentCase {
            "CR, LF and CR LF end lines; blank lines vanish", "\r\n\r\na\r\n\nb\r", "a\nb" },
        CommentCase { "a whitespace-only line is kept", "   \nx", "   \nx" },
        CommentCase { "unclosed block swallows the rest", "a /* b\nc\nd", "a " }),
    qv::test::NameFromWhat());

// Shader texts written into a temporary folder, read back by path.
class IncludeTest : public ::testing::Test
{
protected:
    // Returns the full path, ready to be put into a directive. The file is closed when the
    // function returns, so the text is on disk before anything reads it. The check is an EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    QString write(const QString &name, const QString &text)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }

    QString includeOf(const QString &path) { return QStringLiteral("@include \"%1\"").arg(path); }

    // The path says which file the text is taken to come from; it is the first link in the chain
    // that a recursion error reports.
    std::string errorOf(const QString &text, const QString &path)
    {
        return qv::test::errorOf([&] { GeneralParser::resolveIncludes(text, path, nullptr); });
    }

    // The folder and its files are deleted with the fixture, and gtest builds a new fixture for
    // each test, so file names may repeat between tests.
    QTemporaryDir m_folder;
};

// The file shrinks to "X " once its comment and final line feed are gone. Put in place of the
// directive in "A ... B" it gives two blanks, one from the file and one from the line. Including
// the same file twice in a row is not a recursion.
TEST_F(IncludeTest, replacesEachDirectiveWithTheExpandedFileAndAddsNoLineFeed)
{
    const QString library = write(QStringLiteral("lib.shader"), QStringLiteral("X // note\n"));
    const QString text = QStringLiteral("A %1 B\n%1\nC").arg(includeOf(library));
    EXPECT_EQ(GeneralParser::resolveIncludes(text, QStringLiteral("main"), nullptr),
        QStringLiteral("A X  B\nX \nC"));
}

TEST_F(IncludeTest, expandsNestedIncludes)
{
    const QString inner = write(QStringLiteral("inner.shader"), QStringLiteral("I"));
    const QString outer
        = write(QStringLiteral("outer.shader"), QStringLiteral("O1\n%1\nO2").arg(includeOf(inner)));
    EXPECT_EQ(GeneralParser::resolveIncludes(includeOf(outer), QStringLiteral("main"), nullptr),
        QStringLiteral("O1\nI\nO2"));
}

// Both directives name files that do not exist, so expanding before removing the comments would
// throw instead of returning text.
TEST_F(IncludeTest, anIncludeInsideACommentIsNeverSeen)
{
    EXPECT_EQ(GeneralParser::resolveIncludes(
                  QStringLiteral("a // @include \"missing\"\n/* @include \"x\" */b"),
                  QStringLiteral("main"), nullptr),
        QStringLiteral("a \nb"));
}

// The path is worked out before the file is written because the file has to contain its own path.
TEST_F(IncludeTest, aFileThatIncludesItselfNamesOnlyItself)
{
    const QString self = m_folder.filePath(QStringLiteral("self.shader"));
    write(QStringLiteral("self.shader"), includeOf(self));
    EXPECT_EQ(errorOf(includeOf(self), self),
        QStringLiteral("Shader '%1' has recursive include '%1', path = { %1 }")
            .arg(self)
            .toStdString());
}

// The text stands for a.shader and includes b.shader, which includes a.shader again. The chain
// lists the files in the order they were entered, a then b, and the repeated one is named in
// front.
TEST_F(IncludeTest, aCycleThroughAnotherFileNamesTheChain)
{
    const QString a = m_folder.filePath(QStringLiteral("a.shader"));
    const QString b = write(QStringLiteral("b.shader"), includeOf(a));
    write(QStringLiteral("a.shader"), includeOf(b));
    EXPECT_EQ(errorOf(includeOf(b), a),
        QStringLiteral("Shader '%1' has recursive include '%1', path = { %1, %2 }")
            .arg(a, b)
            .toStdString());
}

struct DirectiveCase
{
    const char *what;
    const char *text;
    const char *error;
};

void PrintTo(const DirectiveCase &c, std::ostream *out) { *out << c.what; }

// IncludeTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class IncludeDirectiveTest : public IncludeTest, public ::testing::WithParamInterface<DirectiveCase>
{
};

TEST_P(IncludeDirectiveTest, failsWithTheReason)
{
    EXPECT_EQ(
        errorOf(QString::fromUtf8(GetParam().text), QStringLiteral("main")), GetParam().error);
}

// The closing quote is searched for up to the end of the line, so the quote after x on the next
// line does not count. In the row with the double slash, comment removal cuts everything from //
// on, closing quote included, before the directive is read.
INSTANTIATE_TEST_SUITE_P(Directives, IncludeDirectiveTest,
    ::testing::Values(DirectiveCase { "only blanks after the keyword", "a\n@include   ",
                          "Wrong @include directive, can't find opening quote." },
        DirectiveCase { "no quote", "@include lib.shader",
            "Wrong @include directive, can't find opening quote." },
        DirectiveCase { "quote not closed on its line", "@include \"lib.shader\nx\"",
            "Wrong @include directive, can't find closing quote." },
        DirectiveCase { "double slash inside the quotes is a comment",
            "@include \"qrc://shaders/x.shader\"",
            "Wrong @include directive, can't find closing quote." },
        DirectiveCase { "missing file", "@include \"/nonexistent/x.shader\"",
            "Can't load source code from resource '/nonexistent/x.shader'" }),
    qv::test::NameFromWhat());

// A text of nothing but blanks comes back whole from trimLeft, not empty. rewind returns the text
// from the sought character on, that character included; when it is absent the input comes back
// unchanged, so the flag is what tells a miss.
TEST(GeneralParserScanTest, trimLeftAndRewind)
{
    const QString text = QStringLiteral("  \tab{c}");
    EXPECT_EQ(GeneralParser::trimLeft(QStringRef(&text)), QLatin1String("ab{c}"));
    const QString blanks = QStringLiteral("   ");
    EXPECT_EQ(GeneralParser::trimLeft(QStringRef(&blanks)), blanks);

    bool notFound = false;
    EXPECT_EQ(
        GeneralParser::rewind(QStringRef(&text), QLatin1Char('{'), notFound), QLatin1String("{c}"));
    EXPECT_FALSE(notFound);
    EXPECT_EQ(GeneralParser::rewind(QStringRef(&text), QLatin1Char('['), notFound), text);
    EXPECT_TRUE(notFound);
}

// The comma at 5 lies inside the brackets, so the one at 9 is found. In "[[,],]" the first closing
// bracket, at 3, ends the enclosure however many were opened, so the comma at 4 counts as outside.
TEST(GeneralParserScanTest, indexOfSkipsTheEnclosureWithoutNesting)
{
    const GeneralParser::Enclosure brackets { QLatin1Char('['), QLatin1Char(']') };
    const QString list = QStringLiteral("a: [1, 2], b");
    EXPECT_EQ(GeneralParser::indexOf(QStringRef(&list), QLatin1Char(','), brackets), 9);
    const QString nested = QStringLiteral("[[,],]");
    EXPECT_EQ(GeneralParser::indexOf(QStringRef(&nested), QLatin1Char(','), brackets), 4);
    const QString none = QStringLiteral("[a,b]");
    EXPECT_EQ(GeneralParser::indexOf(QStringRef(&none), QLatin1Char(','), brackets), -1);
}

// The pair holds the positions of the opening brace and of the one that balances it: the brace at
// 10 closes the inner block and the one at 14 the outer. A block that never closes, or a closing
// brace with no opening one, gives -1 for both.
TEST(GeneralParserScanTest, findBlockBalancesNestedBraces)
{
    const GeneralParser::Enclosure braces { QLatin1Char('{'), QLatin1Char('}') };
    const QString text = QStringLiteral("x { a { b } c } d }");
    EXPECT_EQ(GeneralParser::findBlock(QStringRef(&text), braces), std::make_pair(2, 14));
    const QString open = QStringLiteral("x { a { b }");
    EXPECT_EQ(GeneralParser::findBlock(QStringRef(&open), braces), std::make_pair(-1, -1));
    const QString nothing = QStringLiteral("x } y");
    EXPECT_EQ(GeneralParser::findBlock(QStringRef(&nothing), braces), std::make_pair(-1, -1));
}

// A maximum of 0 means no limit. With 2 the remaining words are dropped and not joined to the last
// one, and punctuation stays attached to its word.
TEST(GeneralParserScanTest, splitWordsStopsAtMax)
{
    const QString text = QStringLiteral("  uniform\tvec2  uSize; extra ");
    const auto all = GeneralParser::splitWords(QStringRef(&text), 0);
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all.at(2), QLatin1String("uSize;"));
    const auto two = GeneralParser::splitWords(QStringRef(&text), 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two.at(1), QLatin1String("vec2"));
}

} // namespace
