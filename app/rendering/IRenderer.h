#pragma once

#include <QObject>
#include <QString>

namespace app::rendering {

// A final renderer as the "Render Scene" popup drives it: `start` and `stop`, and the render's
// log lines and its end. Made on the GUI thread and owned by the QML engine; `start` and `stop`
// run on the GUI thread, the signals may come from the render's thread.
class IRenderer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~IRenderer() override;

    // Starts a render; nothing while one runs.
    Q_INVOKABLE virtual void start() = 0;
    // Asks a running render to end and returns once it has.
    Q_INVOKABLE virtual void stop() = 0;

signals:
    // The end of a render, once per render: true when the image was made and saved.
    void done(bool ok);
    // One line of the render log; an empty text is an empty line.
    void log(const QString &text);
};

} // namespace app::rendering
