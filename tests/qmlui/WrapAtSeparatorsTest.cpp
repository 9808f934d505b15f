// A path in a message box or a log breaks across lines only after its separators, is shown whole
// and is copied as it is: the "File package written" box names a long package folder, with
// spaces in its names and a name longer than the box, without cutting a name in two.
#include "qmlui/WrapAtSeparators.h"
#include "qmlui/QtPlatformUi.h"

#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Patience.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// The pieces between the places where `text` may break across lines, marks left out.
QStringList linePieces(const QString &text)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    int last = 0;
    while (finder.toNextBoundary() != -1) {
        pieces << ui::withoutWrapMarks(text.mid(last, finder.position() - last));
        last = finder.position();
    }
    return pieces;
}

struct WrapCase
{
    const char *name;
    const char *text;
    QStringList pieces;
};

void PrintTo(const WrapCase &c, std::ostream *out) { *out << c.name; }

class WrapAtSeparators : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(WrapAtSeparators, breaksAPathOnlyAfterItsSeparators)
{
    const QString text = QString::fromUtf8(GetParam().text);
    const QString wrapped = ui::wrappedAtSeparators(text);
    EXPECT_EQ(ui::withoutWrapMarks(wrapped), text);
    EXPECT_EQ(linePieces(wrapped), GetParam().pieces);
    EXPECT_EQ(ui::wrappedAtSeparators(wrapped), wrapped) << "marks made twice";
}

INSTANTIATE_TEST_SUITE_P(Texts, WrapAtSeparators,
    ::testing::Values(
        WrapCase { "packageFolder", "to the folder /tmp/qv-tests-XXa81/pkg/30x30 Pizza Box",
            { "to ", "the ", "folder ", "/tmp/", "qv-tests-XXa81/", "pkg/", "30x30 ", "Pizza ",
                "Box" } },
        WrapCase { "quotedFolderWithSpaces",
            "to the folder “/tmp/qv-tests-XXa81/pkg/30x30 Pizza Box”.",
            { "to ", "the ", "folder ", "“/tmp/", "qv-tests-XXa81/", "pkg/",
                "30x30 Pizza Box”." } },
        WrapCase { "russianQuotes", "в папку «/home/ира/Мои коробки/box-1».",
            { "в ", "папку ", "«/home/", "ира/", "Мои коробки/", "box-1»." } },
        WrapCase { "apostrophes",
            "Can't open the file '/a/b c.quorvel3' for writing: Permission denied.",
            { "Can't ", "open ", "the ", "file ", "'/a/", "b c.quorvel3' ", "for ",
                "writing: ", "Permission ", "denied." } },
        WrapCase { "folderOnItsOwnLine", "Its path:\n/tmp/some folder/side images",
            { "Its ", "path:\n", "/tmp/", "some folder/", "side images" } },
        WrapCase { "windowsFolder", "in C:\\Users\\j-doe\\2024\\box",
            { "in ", "C:\\", "Users\\", "j-doe\\", "2024\\", "box" } },
        WrapCase { "hyphenOutsideAPath", "a well-known name", { "a ", "well-", "known ", "name" } },
        WrapCase { "address", "see https://example.com/a-b/c",
            { "see ", "https://", "example.com/", "a-b/", "c" } }),
    [](const auto &row) { return std::string(row.param.name); });

// A name longer than the line may break where the line ends; every other piece stays whole.
TEST(WrapAtSeparatorsWidth, aNameWiderThanTheLineBreaksWhereTheLineEnds)
{
    const QString longName = QString(207, QLatin1Char('n'));
    const QString text = QStringLiteral("in “/tmp/a b/%1/box.obj”").arg(longName);
    const QFontMetrics metrics(QApplication::font());
    const int width = metrics.horizontalAdvance(longName) / 3;
    const QString wrapped = ui::wrappedAtSeparators(text, metrics, width);
    EXPECT_EQ(ui::withoutWrapMarks(wrapped), text);
    const QStringList pieces = linePieces(wrapped);
    for (const QString &piece : pieces)
        EXPECT_LE(metrics.horizontalAdvance(piece.trimmed()), width) << piece.toStdString();
    EXPECT_TRUE(pieces.contains(QStringLiteral("“/tmp/"))) << pieces.join('|').toStdString();
    EXPECT_TRUE(pieces.contains(QStringLiteral("a b/"))) << pieces.join('|').toStdString();
    EXPECT_TRUE(pieces.contains(QStringLiteral("box.obj”"))) << pieces.join('|').toStdString();
    // Narrow names are left as they are.
    EXPECT_EQ(ui::wrappedAtSeparators(QStringLiteral("in “/tmp/a b/box.obj”"), metrics, width),
        ui::wrappedAtSeparators(QStringLiteral("in “/tmp/a b/box.obj”")));
}

// The box itself, narrow enough to wrap the folder, whose last name is longer than the widest
// box: its picture; every line fits the label, so nothing is clipped; the path is copied whole.
TEST(WrapAtSeparatorsBox, theFilePackageBoxWrapsItsFolderAndCopiesItWhole)
{
    const QString folder = QStringLiteral(
        "/tmp/quorvel-tests-XXa81/write failures/packages-for-customers-of-the-north-east/"
        "autumn samples 2026/second-round/%1/30x30 Pizza Box")
                               .arg(QString(207, QLatin1Char('w')));
    QMainWindow window;
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kPatienceMs));
    ui::sMessageBox box;
    box.title = QStringLiteral("Quorvel");
    box.text = QStringLiteral("File package written");
    box.informativeText = QStringLiteral("Dieline 30x30 Pizza Box was written to the folder %1")
                              .arg(ui::quotedPath(folder));
    box.buttons.push_back({ QStringLiteral("OK"), QMessageBox::AcceptRole });
    int answer = 0;
    ui::QtPlatformUi().openMessageBox(box, &window, [&answer](int code) { answer = code; });
    auto *shown = window.findChild<QMessageBox *>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown, qv::test::kPatienceMs));
    auto *label = shown->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(ui::withoutWrapMarks(label->text()), box.informativeText);
    EXPECT_LT(label->width(), label->fontMetrics().horizontalAdvance(box.informativeText))
        << "the box is wide enough not to wrap: nothing is shown";
    // Laid out as the label lays it out: each line fits, so the whole path shows, and inside the
    // quotation marks each line ends after a separator, or inside the name wider than the box.
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const int width = label->contentsRect().width();
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        EXPECT_LE(line.naturalTextWidth(), width) << "clipped: line " << lines.size();
        lines << ui::withoutWrapMarks(label->text().mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    bool inPath = false;
    for (const QString &line : lines) {
        inPath
            = (inPath || line.contains(QStringLiteral("“"))) && !line.contains(QStringLiteral("”"));
        if (inPath) {
            EXPECT_TRUE(line.endsWith(QLatin1Char('/')) || line.endsWith(QLatin1Char('w')))
                << "a name cut: " << lines.join(QLatin1Char('|')).toStdString();
        }
    }
    EXPECT_GT(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
    qv::test::saveArtifact(shown->grab().toImage(), QStringLiteral("package-written"));

    // Selected whole and copied, as the user copies it.
    label->setSelection(0, label->text().size());
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(ui::quotedPath(folder))) << copied.toStdString();
    EXPECT_EQ(ui::withoutWrapMarks(copied), copied);
    QTest::keyClick(shown, Qt::Key_Return);
    EXPECT_TRUE(qv::test::waitUntil([&] { return answer == 1000; }, qv::test::kPatienceMs));
}

} // namespace
