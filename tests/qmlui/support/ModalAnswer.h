#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class QMenu;
class QString;
class QWidget;

namespace qv::test {

// Answers a real modal window that the test is about to open: a timer on the event loop (it
// runs inside the window's own loop too) looks for the first visible top-level widget that
// `matches` and hands it to `answer`, once. A window that does not show up, or is still open,
// at the cap fails the test and is rejected, so no test hangs on a modal.
class ModalAnswer
{
public:
    ModalAnswer(std::function<bool(QWidget *)> matches, std::function<void(QWidget *)> answer);
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer &) = delete;
    ModalAnswer &operator=(const ModalAnswer &) = delete;

    bool answered() const { return m_answered; }

    // The first visible top-level widget of class T.
    template <typename T> static std::function<bool(QWidget *)> ofClass()
    {
        return [](QWidget *widget) { return qobject_cast<T *>(widget) != nullptr; };
    }

private:
    void poll();

    std::function<bool(QWidget *)> m_matches;
    std::function<void(QWidget *)> m_answer;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_answered = false;
};

// Walks the open menu down to the entry named `text` with the keys and takes it (Return), or
// closes the menu (Escape) when it has no such entry. Returns whether the entry was there.
bool chooseMenuEntry(QMenu &menu, const QString &text);

} // namespace qv::test
