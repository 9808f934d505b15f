// A path in a message box breaks across lines only after its separators, and is copied as it
// is: the "File package written" box names a long package folder without cutting a name in two.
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
}

INSTANTIATE_TEST_SUITE_P(Texts, WrapAtSeparators,
    ::testing::Values(
        WrapCase { "packageFolder", "to the folder /tmp/qv-tests-XXa81/pkg/30x30 Pizza Box",
            { "to ", "the ", "folder /tmp/", "qv-tests-XXa81/", "pkg/", "30x30 ", "Pizza ",
                "Box" } },
        WrapCase { "windowsFolder", "in C:\\Users\\j-doe\\2024\\box",
            { "in ", "C:\\", "Users\\", "j-doe\\", "2024\\", "box" } },
        WrapCase { "hyphenOutsideAPath", "a well-known name", { "a ", "well-", "known ", "name" } },
        WrapCase { "address", "see https://example.com/a-b/c",
            { "see ", "https://", "example.com/", "a-b/", "c" } }),
    [](const auto &row) { return std::string(row.param.name); });

// The box itself, narrow enough to wrap the folder: its picture, and the path copied whole.
TEST(WrapAtSeparatorsBox, theFilePackageBoxWrapsItsFolderAndCopiesItWhole)
{
    const QString folder = QStringLiteral(
        "/tmp/quorvel-tests-XXa81/write-failures/packages-for-customers-of-the-north-east/"
        "autumn-samples-2026/second-round/30x30 Pizza Box");
    QMainWindow window;
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, qv::test::kPatienceMs));
    ui::sMessageBox box;
    box.title = QStringLiteral("Quorvel");
    box.text = QStringLiteral("File package written");
    box.informativeText
        = QStringLiteral("Dieline 30x30 Pizza Box was written to the folder %1").arg(folder);
    box.buttons.push_back({ QStringLiteral("OK"), QMessageBox::AcceptRole });
    int answer = 0;
    ui::QtPlatformUi().openMessageBox(box, &window, [&answer](int code) { answer = code; });
    auto *shown = window.findChild<QMessageBox *>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown, qv::test::kPatienceMs));
    auto *label = shown->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), ui::wrappedAtSeparators(box.informativeText));
    EXPECT_LT(label->width(), label->fontMetrics().horizontalAdvance(box.informativeText))
        << "the box is wide enough not to wrap: nothing is shown";
    qv::test::saveArtifact(shown->grab().toImage(), QStringLiteral("package-written"));

    // Selected whole and copied, as the user copies it.
    label->setSelection(0, label->text().size());
    QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(folder)) << copied.toStdString();
    EXPECT_EQ(ui::withoutWrapMarks(copied), copied);
    QTest::keyClick(shown, Qt::Key_Return);
    EXPECT_TRUE(qv::test::waitUntil([&] { return answer == 1000; }, qv::test::kPatienceMs));
}

} // namespace
