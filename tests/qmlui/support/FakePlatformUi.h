#pragma once

#include "qmlui/IPlatformUi.h"
#include "qmlui/platformUi.h"

#include <QObject>
#include <QUrl>

#include <deque>
#include <vector>

class QMenuBar;

namespace qv::test {

// The platform double of QML page tests, in place of the Qt one while it lives: boxes and
// dialogs take their answers from queues and return at once, every call is recorded. A call
// with nothing queued fails the test and answers as a cancelled window. A window-modal box
// answers from the event loop, like a real one. `journal` lists in order what happened: a box
// shown and answered, and whatever the test adds.
class FakePlatformUi : public ui::IPlatformUi
{
public:
    struct sBoxCall
    {
        ui::sMessageBox box;
        QWidget *parent = nullptr;
        bool windowModal = false;
        bool menuBarEnabled = true;
    };
    struct sFileCall
    {
        QString kind; // "open", "save" or "folder"
        QWidget *parent = nullptr;
        QString title;
        QString dir;
        QString filter;
        QString selectedFilter;
        QFileDialog::Options options;
        bool menuBarEnabled = true;
    };

    FakePlatformUi();

    static inline const QString kAsOffered = QStringLiteral("<accepted as offered>");

    int execMessageBox(const ui::sMessageBox &box, QWidget *parent) override;
    void openMessageBox(
        const ui::sMessageBox &box, QWidget *window, std::function<void(int)> done) override;
    QColor getColor(const QColor &current, QWidget *parent) override;
    QString getOpenFileName(
        QWidget *parent, const QString &title, const QString &dir, const QString &filter) override;
    QString getSaveFileName(QWidget *parent, const QString &title, const QString &dir,
        const QString &filter, QString *selectedFilter) override;
    QString getExistingDirectory(QWidget *parent, const QString &title, const QString &dir,
        QFileDialog::Options options) override;
    void openUrl(const QUrl &url, std::function<void(bool opened)> done) override;
    QDBusConnection sessionBus() override;

    // Answers: button codes (1000 + index, or -1), colours (invalid: cancelled), file paths
    // ("" cancelled; kAsOffered accepts the folder or file the dialog opened at).
    std::deque<int> boxAnswers;
    std::deque<QColor> colorAnswers;
    std::deque<QString> fileAnswers;
    // What openUrl answers: true as a desktop that opened it, false as one that could not.
    bool opensUrls = true;
    // The bus revealFile talks to; by default one that is not connected.
    QDBusConnection bus { QStringLiteral("qv-test-no-bus") };
    // When set, boxes and file dialogs record whether this menu bar was enabled meanwhile.
    QMenuBar *menuBar = nullptr;

    std::vector<sBoxCall> boxes;
    std::vector<QColor> colorCalls;
    std::vector<sFileCall> fileCalls;
    std::vector<QUrl> openedUrls;
    QStringList journal;
    int openBoxes = 0;

private:
    int nextBoxAnswer();
    QString nextFileAnswer(sFileCall call);

    ui::ScopedPlatformUi m_installed;
    // The answers of open boxes still queued when the fake goes are dropped with it.
    QObject m_answers;
};

} // namespace qv::test
