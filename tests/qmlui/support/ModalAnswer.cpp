#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QWidget>

namespace qv::test {
namespace {

constexpr int kPollMs = 10;

} // namespace

ModalAnswer::ModalAnswer(
    std::function<bool(QWidget *)> matches, std::function<void(QWidget *)> answer)
    : m_matches(std::move(matches))
    , m_answer(std::move(answer))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(kPollMs);
    m_clock.start();
}

ModalAnswer::~ModalAnswer() { EXPECT_TRUE(m_answered) << "the expected window never showed"; }

void ModalAnswer::poll()
{
    QWidget *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && m_matches(widget))
            window = widget;
    }
    if (window && !m_answered) {
        m_answered = true;
        m_answer(window);
        return;
    }
    // Keeps watching after the answer: a window that the answer did not close is closed
    // at the cap, so the test fails instead of hanging.
    if (m_answered && !window) {
        m_timer.stop();
        return;
    }
    if (m_clock.elapsed() > kPatienceMs) {
        m_timer.stop();
        ADD_FAILURE() << (m_answered ? "the answer did not close the window"
                                     : "the expected window never showed");
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
                dialog->reject();
            else if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
                menu->close();
        }
    }
}

bool chooseMenuEntry(QMenu &menu, const QString &text)
{
    // Down skips separators, so only the other entries up to the chosen one count.
    int downs = 0;
    bool found = false;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        ++downs;
        if (action->text() == text) {
            found = true;
            break;
        }
    }
    for (int i = 0; found && i < downs; ++i)
        QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, found ? Qt::Key_Return : Qt::Key_Escape);
    return found;
}

} // namespace qv::test
