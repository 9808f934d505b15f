#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

namespace app::rendering {
class BaseRenderer;
} // namespace app::rendering

namespace qv::test {

// Records what a renderer reports, in the order it is emitted on whichever thread: log lines,
// progress values, preview images and the end of each render.
class RenderRecorder
{
public:
    explicit RenderRecorder(app::rendering::BaseRenderer &renderer);
    // Stops recording; the renderer may live on.
    ~RenderRecorder();
    RenderRecorder(const RenderRecorder &) = delete;
    RenderRecorder &operator=(const RenderRecorder &) = delete;

    QStringList lines() const;
    std::vector<double> progress() const;
    int images() const;
    std::vector<bool> ends() const;
    // Runs the event loop until the render has ended (60 s at most); its result, false when it
    // did not end.
    bool waitDone();
    // The lines from `first` on.
    QStringList linesFrom(const QString &first) const;

private:
    std::vector<QMetaObject::Connection> m_connections;
    mutable std::mutex m_lock;
    QStringList m_lines;
    std::vector<double> m_progress;
    int m_images = 0;
    std::vector<bool> m_ends;
};

// The live child processes of this test process.
int childProcesses();

} // namespace qv::test
