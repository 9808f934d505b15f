#pragma once

#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Pixels.h"

#include <QQuickItem>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>
#include <vector>

class AppController;
class Settings;

namespace app::model {
class QuorvelElement;
}

namespace qv::test {

// The console's error lines (console.error of the page's scripts) while it lives.
class ConsoleErrors
{
public:
    ConsoleErrors();
    ~ConsoleErrors();
    static QStringList &lines();

private:
    QtMessageHandler m_previous;
};

// The item called `name` among the visual children of `from`, at any depth (repeated items
// have no object parent, so findChild misses them).
QQuickItem *itemNamed(QQuickItem *from, const QString &name);

// The main window's page as the window shows it: hosted in a QmlWidget with the application
// controller as `app`, the program's types registered, 800 x 600, no quick-start guide.
class MainWindowPage : public QmlPageTest
{
protected:
    static constexpr QSize kWindowSize { 800, 600 };

    void SetUp() override;
    void TearDown() override;

    // Loads the page as the main window does, at `size`, and waits for its first picture.
    void load(QSize size = kWindowSize);

    QQuickItem *root() { return page().root(); }
    template <typename T = QObject> T *find(const QString &name)
    {
        return root()->findChild<T *>(name);
    }
    // An item of the page's visual tree; a missing one fails the test.
    QQuickItem *item(const QString &name);
    // The item or popup object called `name`, once it exists (waits up to the tests' patience).
    QObject *waitFor(const QString &name);

    // Runs JavaScript in the page's root context, with its imports (Utils).
    QVariant evaluate(const QString &code);

    void leftMenuSelect(int index);
    int leftIndex();
    static QPoint centreOf(QQuickItem *item);

    // Pulls the dieline (a "json://" or "qrcjson:///" address) into the open document as a new
    // element, as "Receive Dieline" does, and returns it.
    std::shared_ptr<app::model::QuorvelElement> pullSample(const QString &address);
    int elementCount() const;
    std::shared_ptr<app::model::QuorvelElement> elementAt(int index) const;
    // Waits until the elements' folds have ended and their answers have reached them; false
    // when a generous cap passes first. A change announced late may ask for another fold after
    // one wait, so it waits until no element is left processing.
    bool waitForFolds(const std::vector<std::shared_ptr<app::model::QuorvelElement>> &elements);

    std::shared_ptr<AppController> controller;
    std::shared_ptr<Settings> settings;
    // A private folder for the test's own files.
    QTemporaryDir folder;
};

} // namespace qv::test
