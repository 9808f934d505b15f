// The refusal of SVG files of far more shapes than any fold engine takes, read in this process:
// build-release/bench/svg_refusal_bench. The reading counts the shapes while it streams through
// the text and stops at the first one past the limit, before any document is built: the time
// and the memory a refusal takes are those of the limit's shapes, whatever the size of the file
// (a quarter of a second and some ten megabytes; building the document of a million shapes
// first takes seconds and hundreds of megabytes). Each run reports its time and the most memory
// it added, and stops with an error when that passes its bound. Clones ("use") count as what
// they repeat in the same pass: a file of a million clones of one path, each with its own id as
// drawing programs write them, is refused at the clone past the limit in the same bounds.
#include "app/common/Exception.h"
#include "app/dieline/svg/SvgImport.h"
#include "bench/common/Smoke.h"
#include "fold/engine/DieDrawing.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

#include <malloc.h>

namespace {

// The most resident memory a refusal may add: far below what the document of the limit's
// shapes takes in nodes (some 150 MB for 255,000 of them), well above what the streaming count
// takes, under the address sanitizer too.
constexpr qint64 kMostRefusalBytes = qint64(100) << 20;

// A line of the kernel's account of this process, in bytes.
qint64 statusBytes(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The resident memory the process added at most while it lived: the kernel's high-water mark,
// brought down to what is resident now as it starts, after the heap gave its free pages back
// (otherwise the reading would reuse them unseen).
class ResidentPeak
{
public:
    ResidentPeak()
    {
        ::malloc_trim(0);
        QFile refs(QStringLiteral("/proc/self/clear_refs"));
        m_reset = refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
        m_start = statusBytes("VmRSS:");
    }

    // -1 when the mark could not be brought down.
    qint64 added() const { return m_reset ? statusBytes("VmHWM:") - m_start : -1; }

private:
    bool m_reset = false;
    qint64 m_start = 0;
};

// An SVG file of `paths` short cut paths.
QByteArray svgOfPaths(std::int64_t paths)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'>"
        + QByteArray("<path d='M0 0h1' stroke='red'/>").repeated(int(paths)) + "</svg>";
}

// An SVG file of one cut path and `clones` clones of it.
QByteArray svgOfClones(std::int64_t clones)
{
    QByteArray data = "<svg xmlns='http://www.w3.org/2000/svg' "
                      "xmlns:xlink='http://www.w3.org/1999/xlink' viewBox='0 0 100 100'>"
                      "<path id='p' d='M0 0h1' stroke='red'/>";
    data.reserve(int(clones) * 40 + data.size() + 6);
    for (std::int64_t clone = 0; clone < clones; ++clone)
        data += "<use id='use" + QByteArray::number(qlonglong(clone)) + "' xlink:href='#p'/>";
    return data + "</svg>";
}

void measureRefusal(benchmark::State &state, const QByteArray &data)
{
    qint64 mostAdded = 0;
    for (auto _ : state) {
        const ResidentPeak peak;
        quorvel::DieDrawing drawing;
        try {
            app::dieline::svg::importLayout(data, {}, drawing);
            state.SkipWithError("a file past the limit was read");
            return;
        } catch (const TooComplexException &) { }
        mostAdded = std::max(mostAdded, peak.added());
        if (mostAdded < 0) {
            state.SkipWithError("the kernel's high-water mark of memory cannot be reset");
            return;
        }
    }
    state.counters["peak_MB"] = double(mostAdded) / double(1 << 20);
    if (mostAdded > kMostRefusalBytes)
        state.SkipWithError("the refusal took more memory than its bound: the document was built");
}

void BM_SvgRefusal(benchmark::State &state) { measureRefusal(state, svgOfPaths(state.range(0))); }

void BM_SvgCloneRefusal(benchmark::State &state)
{
    measureRefusal(state, svgOfClones(state.range(0)));
}

} // namespace

BENCHMARK(BM_SvgRefusal)
    ->Apply([](benchmark::internal::Benchmark *b) {
        bench::args(b, { 1000000, 4000000 });
    })
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SvgCloneRefusal)
    ->Apply([](benchmark::internal::Benchmark *b) { bench::args(b, { 1000000 }); })
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
