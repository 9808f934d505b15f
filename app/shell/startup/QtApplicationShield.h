#pragma once

#include <QEvent>
#include <QFileOpenEvent>

#include <exception>
#include <functional>

// Reports an exception that escaped the delivery of an event as an error event of
// `Application::notify`; never throws.
void reportEventException(std::exception_ptr escaped);

// The Qt application object of the process (QCoreApplication for the modes without a window,
// QApplication for those with one) with the program's exception barrier around event delivery
// and the hand-over of files that the desktop asks the program to open. Main thread.
template <class QtApplication> class QtApplicationShield : public QtApplication
{
public:
    using FileOpenHandler = std::function<void(const QString &)>;

    QtApplicationShield(int &argc, char **argv)
        : QtApplication(argc, argv)
    { }

    void setFileOpenHandler(FileOpenHandler handler) { m_onFileOpen = std::move(handler); }

    // An exception thrown by a slot or handler must not unwind through Qt's event loop.
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QtApplication::notify(receiver, event);
        } catch (...) {
            reportEventException(std::current_exception());
            return true;
        }
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::FileOpen && m_onFileOpen) {
            m_onFileOpen(static_cast<QFileOpenEvent *>(event)->file());
            return true;
        }
        return QtApplication::event(event);
    }

private:
    FileOpenHandler m_onFileOpen;
};
