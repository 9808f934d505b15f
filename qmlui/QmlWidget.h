#pragma once

#include <QQuickWidget>

class QmlTheme;
class QmlUserInterface;
class QQmlEngine;

// A QML page in a widget. It prepares its engine for the shared controls (import path, the
// page's theme as "gTheme", its presenter as "presenter", itself as the engine's "widget"),
// gives its pages the services singleton Ui and counts their open popups, so that the menu
// bar of its main window is off while one is open. GUI thread; owned by its parent widget, and
// owner of its theme and of every Ui instance of its engine.
class QmlWidget : public QQuickWidget
{
    Q_OBJECT

public:
    // Prepares the engine; loads nothing. `presenter` may be null.
    QmlWidget(QObject *presenter, QWidget *parent);
    QmlWidget(const QUrl &source, QObject *presenter, QWidget *parent);

    QmlTheme *theme() const;
    // Copies the colours into this page's theme (one colorsChanged).
    void setTheme(const QmlTheme &theme);
    void setContextProperty(const QString &name, QObject *object);

    // The widget whose engine this is, or null for an engine no QmlWidget made.
    static QmlWidget *fromEngine(const QQmlEngine *engine);
    // The Ui of VantrelUI 2.0 of this page's engine, made on first use.
    QmlUserInterface *qmlUserInterface() const;

    // A popup opened or closed: the menu bar is off from the first open one until the last
    // one closes.
    void onShowPopup();
    void onHidePopup();

private:
    QmlTheme *m_theme;
    int m_popupCount = 0;

    static bool m_bFirstRun;
    static int m_uiSingletonType1;
    static int m_uiSingletonType2;
};
