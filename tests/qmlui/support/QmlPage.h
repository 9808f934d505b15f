#pragma once

#include "qmlui/QmlWidget.h"
#include "tests/support/Patience.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QQmlError>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class QQuickItem;

namespace qv::test {

// A QML page as the application shows one: a main window with a menu bar (one "File" menu)
// whose central widget is a QmlWidget, shown on the display. Loads page text, grabs the page's
// pixels, sends mouse clicks and keys to it, and keeps every warning of its QML engine.
class QmlPage
{
public:
    static constexpr QSize kSize { 320, 240 };

    explicit QmlPage(QObject *presenter = nullptr);
    ~QmlPage();

    QMainWindow &window() { return m_window; }
    QMenuBar &menuBar() { return *m_window.menuBar(); }
    QmlWidget &widget() { return *m_widget; }

    // Loads the page text (a root item of kSize fills the widget) and waits until the window
    // is exposed. A page that does not load fails the test.
    void load(const QByteArray &qml);
    QQuickItem *root() const;
    // Makes the window the active one and gives the widget keyboard focus, so the page's focus
    // item has active focus and takes typed keys.
    void activate();
    // Calls a function of the root item with up to three arguments and returns its value.
    QVariant call(const char *function, const QVariant &a = {}, const QVariant &b = {},
        const QVariant &c = {});

    // The page's pixels as drawn now; also left as build/test-artifacts/<suite>/<test>-<name>.png.
    QImage grab(const QString &name);
    void click(const QPoint &position, Qt::MouseButton button = Qt::LeftButton);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    const QList<QQmlError> &warnings() const { return m_warnings; }
    // Drops the warnings so far whose text contains `text` (an expected failure the page
    // reports, a thumbnail the server lacks, say) and returns how many there were.
    int dropWarnings(const QString &text);

private:
    QTemporaryDir m_folder;
    QMainWindow m_window;
    QmlWidget *m_widget;
    QList<QQmlError> m_warnings;
    int m_loads = 0;
};

// Base of QML page tests: page() is made on first use, and a QML warning fails the test.
class QmlPageTest : public ::testing::Test
{
protected:
    void TearDown() override;
    QmlPage &page();

private:
    std::unique_ptr<QmlPage> m_page;
};

// Leaves `image` as build/test-artifacts/<suite>/<test>-<name>.png.
void saveArtifact(const QImage &image, const QString &name);

} // namespace qv::test
