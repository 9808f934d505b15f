/*
 * Answers message boxes, dialogs and URL requests from queues the test fills, and records each
 * request before taking its answer. Modal calls and openUrl answer before they return;
 * window-modal boxes take their answer on opening but deliver it from the event loop.
 */
#include "tests/qmlui/support/FakePlatformUi.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTimer>

namespace qv::test {

// The queues and records are declared before m_installed, so they exist when the fake is installed
// and outlast its removal.
FakePlatformUi::FakePlatformUi()
    : m_installed(*this)
{ }

// An empty queue adds a failure that does not stop the test, so the caller still gets -1 and can
// unwind as after a cancelled box.
int FakePlatformUi::nextBoxAnswer()
{
    if (boxAnswers.empty()) {
        ADD_FAILURE() << "a message box opened with no answer queued";
        return -1;
    }
    const int answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
}

int FakePlatformUi::execMessageBox(const ui::sMessageBox &box, QWidget *parent)
{
    // Without a menu bar to watch, the state is recorded as enabled.
    boxes.push_back({ box, parent, false, !menuBar || menuBar->isEnabled() });
    journal << QStringLiteral("box shown");
    const int answer = nextBoxAnswer();
    journal << QStringLiteral("box answered %1").arg(answer);
    return answer;
}

void FakePlatformUi::openMessageBox(
    const ui::sMessageBox &box, QWidget *window, std::function<void(int)> done)
{
    boxes.push_back({ box, window, true, !menuBar || menuBar->isEnabled() });
    journal << QStringLiteral("box shown");
    ++openBoxes;
    const int answer = nextBoxAnswer();
    // With m_answers as context, the timer is dropped when the fake is destroyed, so the captured
    // `this` cannot dangle.
    QTimer::singleShot(0, &m_answers, [this, answer, done] {
        // Counted down before `done` runs, so a callback that looks at openBoxes or opens another
        // box finds this one closed.
        --openBoxes;
        journal << QStringLiteral("box answered %1").arg(answer);
        done(answer);
        // A real box is deleted a turn after its answer, and its copy of `done` with it.
        QTimer::singleShot(0, [kept = done] {});
    });
}

QColor FakePlatformUi::getColor(const QColor &current, QWidget *)
{
    colorCalls.push_back(current);
    if (colorAnswers.empty()) {
        ADD_FAILURE() << "a colour dialog opened with no answer queued";
        return QColor();
    }
    const QColor answer = colorAnswers.front();
    colorAnswers.pop_front();
    return answer;
}

QString FakePlatformUi::nextFileAnswer(sFileCall call)
{
    if (menuBar)
        call.menuBarEnabled = menuBar->isEnabled();
    fileCalls.push_back(call);
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "a file dialog opened with no answer queued";
        return QString();
    }
    const QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    // The marker itself is never returned: a dialog opened at "/tmp/box" answers "/tmp/box".
    return answer == kAsOffered ? call.dir : answer;
}

QString FakePlatformUi::getOpenFileName(
    QWidget *parent, const QString &title, const QString &dir, const QString &filter)
{
    return nextFileAnswer({ QStringLiteral("open"), parent, title, dir, filter, {}, {} });
}

QString FakePlatformUi::getSaveFileName(QWidget *parent, const QString &title, const QString &dir,
    const QString &filter, QString *selectedFilter)
{
    // The filter is only read, with null recorded as empty; the caller's string keeps its value.
    return nextFileAnswer({ QStringLiteral("save"), parent, title, dir, filter,
        selectedFilter ? *selectedFilter : QString(), {} });
}

QString FakePlatformUi::getExistingDirectory(
    QWidget *parent, const QString &title, const QString &dir, QFileDialog::Options options)
{
    return nextFileAnswer({ QStringLiteral("folder"), parent, title, dir, {}, {}, options });
}

void FakePlatformUi::openUrl(const QUrl &url, std::function<void(bool opened)> done)
{
    openedUrls.push_back(url);
    // Runs inside the call, so code under test must cope with an answer that arrives before
    // openUrl returns.
    if (done)
        done(opensUrls);
}

QDBusConnection FakePlatformUi::sessionBus() { return bus; }

} // namespace qv::test
