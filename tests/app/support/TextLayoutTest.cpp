// The window-text check on pages built to show each kind of unreadable text: it names every
// one, also a text run into below a scroll view's fold, and nothing on the page that gives each
// text the room it needs. The pictures are left in build/test-artifacts/.

#include "tests/app/support/TextLayout.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/TestFiles.h"

#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TextLayoutCheck : public qv::test::QmlPageTest
{
protected:
    // The problems the check finds on the page file `name` of the test data, once it is shown.
    QStringList problemsOf(const QString &name)
    {
        page().load(
            qv::test::readAll(QStringLiteral(QV_TEST_DATA "/app/support/%1.qml").arg(name)));
        page().grab(name);
        return qv::test::textLayoutProblems(
            page().root(), QRectF(QPointF(0, 0), QSizeF(page().widget().size())));
    }
};

TEST_F(TextLayoutCheck, namesTheElidedTheClippedAndTheOverlappedText)
{
    const QStringList problems = problemsOf(QStringLiteral("TextProblemsPage"));
    struct sExpected
    {
        const char *kind;
        const char *text; // the object name of the unreadable text
    };
    const sExpected expected[] = { { "elided: ", "elided" }, { "cut: ", "clipped" },
        { "overlap: ", "overlapped" }, { "overlap: ", "overlappedBelowTheFold" } };
    const QString all = problems.join(QStringLiteral("\n  "));
    for (const sExpected &one : expected) {
        const QString name = QStringLiteral("(%1)").arg(QLatin1String(one.text));
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
            [&](const QString &problem) {
                return problem.startsWith(QLatin1String(one.kind))
                    && problem.section(QStringLiteral(" with "), 0, 0).endsWith(name);
            }))
            << one.kind << one.text << " is not among:\n  " << all.toStdString();
    }
    // Each problem is one of the page's faulty texts, none of the sound ones.
    for (const QString &problem : problems) {
        const QString text = problem.section(QStringLiteral(" with "), 0, 0);
        EXPECT_TRUE(std::any_of(std::begin(expected), std::end(expected),
            [&](const sExpected &one) {
                return text.endsWith(QStringLiteral("(%1)").arg(QLatin1String(one.text)));
            }))
            << problem.toStdString();
    }
}

TEST_F(TextLayoutCheck, passesAPageWhoseTextsHaveRoom)
{
    const QStringList problems = problemsOf(QStringLiteral("CleanTextsPage"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace
