/*
 * Collects what a renderer signals, so that a test can run a render and then compare all of it.
 * The signals may come from a rendering thread while the test reads on its own, so one mutex
 * guards the lists and readers get copies. A recorder has to exist before the render starts, or it
 * misses the first signals. A separate helper counts this process's children, to show that a
 * render left none behind.
 */
#include "tests/app/rendering/RenderRecorder.h"
#include "tests/support/Patience.h"

#include "app/rendering/BaseRenderer.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

namespace qv::test {

// The lambdas hold `this`, so their connections are kept for the destructor to cut; otherwise a
// renderer that lives longer would write into a dead recorder.
RenderRecorder::RenderRecorder(app::rendering::BaseRenderer &renderer)
{
    using app::rendering::BaseRenderer;
    // Direct connections: each value is read right where it was set.
    m_connections.push_back(QObject::connect(
        &renderer, &BaseRenderer::log, &renderer,
        [this](const QString &line) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lines.append(line);
        },
        Qt::DirectConnection));
    m_connections.push_back(QObject::connect(
        &renderer, &BaseRenderer::progressChanged, &renderer,
        [this, &renderer] {
            std::lock_guard<std::mutex> lock(m_lock);
            m_progress.push_back(renderer.progress());
        },
        Qt::DirectConnection));
    m_connections.push_back(QObject::connect(
        &renderer, &BaseRenderer::imageChanged, &renderer,
        [this] {
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_images;
        },
        Qt::DirectConnection));
    m_connections.push_back(QObject::connect(
        &renderer, &BaseRenderer::done, &renderer,
        [this](bool ok) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_ends.push_back(ok);
        },
        Qt::DirectConnection));
}

RenderRecorder::~RenderRecorder()
{
    for (const auto &connection : m_connections)
        QObject::disconnect(connection);
}

QStringList RenderRecorder::lines() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lines;
}

std::vector<double> RenderRecorder::progress() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_progress;
}

int RenderRecorder::images() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_images;
}

std::vector<bool> RenderRecorder::ends() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_ends;
}

// The predicate goes through ends(), which takes the lock for each look. With several renders
// recorded, the result is that of the latest, but one earlier end is enough to return at once.
bool RenderRecorder::waitDone()
{
    if (!qv::test::waitUntil([this] { return !ends().empty(); }, qv::test::kPatienceMs))
        return false;
    return ends().back();
}

// Looks for a whole line equal to `first`, not a part of one; without a match the list is empty.
QStringList RenderRecorder::linesFrom(const QString &first) const
{
    const QStringList all = lines();
    const int start = all.indexOf(first);
    return start < 0 ? QStringList() : all.mid(start);
}

// Compares the parent id of each process in /proc with our own id. A child that has exited but was
// not waited for still has its entry and counts too.
int childProcesses()
{
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    int count = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        // Entries that are no process, or a process that ended since the listing, fail to open and
        // are passed over.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
        const QByteArray line = stat.readAll();
        // For "812 (my app) S 77 1" the text after ") " is "S 77 1", so fields[1] is the parent,
        // 77.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self)
            ++count;
    }
    return count;
}

} // namespace qv::test
