#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QmlTheme;
class QQuickWidget;

// A QML page as a window of its own. The page's root item decides the window: "title"
// (kept up to date), "resizable", "width" and "height", "minimumSize" when resizable, and
// "serializeTo", the key under which a presenter that implements IQmlDialogSerialization
// stores the window's rectangle. The presenter's closed() signal, when it has one, closes the
// dialog. GUI thread; the dialog shares the presenter, which outlives the page.
class QmlDialog : public QDialog
{
    Q_OBJECT

public:
    QmlDialog(std::shared_ptr<QObject> presenter, const QmlTheme &theme, QWidget *parent);
    QmlDialog(const QUrl &source, std::shared_ptr<QObject> presenter, const QmlTheme &theme,
        QWidget *parent);
    // Stores the rectangle, then unloads the page while the presenter still exists.
    ~QmlDialog() override;

    // Loads the page and applies its root item's settings; the stored rectangle is restored
    // from the event loop.
    void load(const QUrl &source);
    QQuickWidget *widget();

    // Puts the dialog at its stored rectangle when that still shows a real part of a screen,
    // else centres it on the primary screen with the stored size.
    void restoreGeometryLater();

protected:
    // A close while one of the application's popup menus is open only closes the menus.
    void closeEvent(QCloseEvent *event) override;

private slots:
    void onTitleChanged();

private:
    std::shared_ptr<QObject> m_presenter;
    QQuickWidget *m_widget;
    QString m_storageKey;
};
