// Speed of a pull from an Illustrator plug-in whose answer carries two 4000 x 2600 RGB artwork
// bitmaps (front and back, 62 MB of pixels), run by hand: build/bench/illustrator_pull_bench
//
// The stages, each on its own: the frame read (with its parse) from a scripted plug-in, the
// parse alone, the copy of the pixels into images, and the storing of the images in the
// document. Then the whole pull through the dieline manager into a new element, with the
// longest time the GUI thread's event loop stood still and the process's peak memory.
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/DielineManager.h"
#include "app/dieline/LongOperation.h"
#include "app/dieline/illustrator/BitmapImage.h"
#include "app/dieline/illustrator/NetworkConnection.h"
#include "app/model/Material.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "bench/common/Smoke.h"
#include "protocol/messages.pb.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "toolbox/qt/model/ImageObject.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

#include <sys/resource.h>

#include <chrono>

using namespace app::dieline;
using namespace app::dieline::illustrator;

namespace {

const int kWidth = bench::measuredOr(4000, 400);
const int kHeight = bench::measuredOr(2600, 260);
const std::int64_t kRounds = bench::iterations(3);

std::unique_ptr<QTemporaryDir> s_folder;

// Artwork-like pixels: smooth gradients with fine detail, so PNG has real work to do.
void fillBitmap(quorvelProtocol::Bitmap &bitmap, int seed)
{
    bitmap.set_width(kWidth);
    bitmap.set_height(kHeight);
    bitmap.set_channels(3);
    std::string &data = *bitmap.mutable_data();
    data.resize(std::size_t(kWidth) * kHeight * 3);
    std::uint32_t noise = 2463534242u + std::uint32_t(seed);
    char *pixel = data.data();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            *pixel++ = char(x * 255 / kWidth);
            *pixel++ = char(y * 255 / kHeight + (noise & 7));
            *pixel++ = char(((x / 40 + y / 40) % 2) * 160 + seed);
        }
    }
}

// The answer Bottle: a 600 x 400 pt sheet with one crease and the two bitmaps.
const std::string &answerBody()
{
    static const std::string body = [] {
        quorvelProtocol::Bottle bottle;
        quorvelProtocol::ResponseItemData *item = bottle.mutable_response()->mutable_itemdata();
        item->set_name("Carton.ai");
        item->set_fullname("/Users/me/Carton.ai");
        item->set_status(quorvelProtocol::OK);
        quorvelProtocol::Dieline *dieline = item->mutable_dieline();
        dieline->mutable_frame()->set_right(600);
        dieline->mutable_frame()->set_top(400);
        const double corners[][2] = { { 0, 0 }, { 600, 0 }, { 600, 400 }, { 0, 400 }, { 0, 0 } };
        quorvelProtocol::Curve *cut = dieline->add_cuts();
        for (int i = 0; i < 4; ++i) {
            quorvelProtocol::Segment *segment = cut->add_segments();
            for (auto *point : { segment->mutable_v0(), segment->mutable_v1() }) {
                point->set_x(corners[i][0]);
                point->set_y(corners[i][1]);
            }
            for (auto *point : { segment->mutable_v2(), segment->mutable_v3() }) {
                point->set_x(corners[i + 1][0]);
                point->set_y(corners[i + 1][1]);
            }
        }
        quorvelProtocol::Fold *fold = dieline->add_folds();
        fold->set_name("90");
        quorvelProtocol::Segment *crease = fold->add_segments();
        for (auto *point : { crease->mutable_v0(), crease->mutable_v1() })
            point->set_x(300);
        for (auto *point : { crease->mutable_v2(), crease->mutable_v3() }) {
            point->set_x(300);
            point->set_y(400);
        }
        fillBitmap(*item->mutable_frontrgb(), 0);
        fillBitmap(*item->mutable_backrgb(), 1);
        return bottle.SerializePartialAsString();
    }();
    return body;
}

QString answerFile()
{
    const QString path = s_folder->filePath(QStringLiteral("answer.bin"));
    if (!QFile::exists(path)) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(answerBody().data(), qint64(answerBody().size()));
    }
    return path;
}

// A plug-in that accepts the handshake and answers each of `rounds` requests with the answer.
QStringList peerScript(int rounds)
{
    QStringList script { QStringLiteral("expect"), qv::test::handshakeReply("3.4.4") };
    for (int i = 0; i < rounds; ++i)
        script << QStringLiteral("expect") << QStringLiteral("frame-file ") + answerFile();
    return script << QStringLiteral("hold");
}

// The longest gap between the ticks of a 1 ms timer on the GUI thread: how long its event
// loop stood still.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout,
            [this] { m_longest = std::max(m_longest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

double peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Runs the event loop until `done` is emitted by `sender`.
template <typename Signal>
void waitFor(const typename QtPrivate::FunctionPointer<Signal>::Object *sender, Signal done)
{
    QEventLoop loop;
    QObject::connect(sender, done, &loop, &QEventLoop::quit);
    loop.exec();
}

// The whole pull, first so that the peak memory is the pull's own: the plug-in's frame read,
// parsed, its bitmaps copied and stored in a new element, as one undo step.
void BM_PullIntoElement(benchmark::State &state)
{
    app::model::registerModelTypes();
    auto document = std::make_shared<app::model::QuorvelDocument>(
        toolbox::qt::model::UndoStackPtr(new QUndoStack));
    const double before = peakMegabytes();
    DielineManager manager([&] { return document; },
        { { eProviderType::Illustrator,
            [] { return DielineManager::ProviderPtr(qv::test::startProvider()); } } });
    qv::test::ScriptedPeer peer(
        quint16(app::settings()->get(QStringLiteral("NetworkPort3"), 0).toUInt()),
        peerScript(int(state.max_iterations)));
    if (!qv::test::waitUntil(
            [&] {
                return manager.providerConnections(eProviderType::Illustrator, eDirection::Pull)
                           .size()
                    == 1;
            },
            qv::test::kPatienceMs)) {
        state.SkipWithError("the scripted plug-in's pull connection never came");
        return;
    }
    const DielineId uri = manager.providerConnections(eProviderType::Illustrator, eDirection::Pull)
                              .value(0)
                              .toMap()
                              .value(QStringLiteral("uri"))
                              .toUrl();
    qint64 stall = 0;
    for (auto _ : state) {
        StallMeter meter;
        LongOperation *operation = manager.prepareOperation(nullptr);
        manager.pull(operation, uri);
        if (!operation->isDone())
            waitFor(operation, &LongOperation::done);
        stall = std::max(stall, meter.longestMs());
        if (!operation->resultPtr()->ok())
            state.SkipWithError("the pull failed");
        state.PauseTiming();
        delete operation;
        document->undoStack()->undo();
        document->undoStack()->clear();
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = double(stall);
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["peak_growth_MB"] = peakMegabytes() - before;
}
BENCHMARK(BM_PullIntoElement)->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// The answer's frame read from the plug-in's socket with its parse, timed from the request on
// (the scripted plug-in answers at once).
void BM_ReadFrame(benchmark::State &state)
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    qv::test::ScriptedPeer peer(server.serverPort(), peerScript(int(state.max_iterations)));
    if (!qv::test::waitUntil(
            [&] { return server.hasPendingConnections(); }, qv::test::kPatienceMs)) {
        state.SkipWithError("the scripted plug-in never connected");
        return;
    }
    NetworkConnection connection(server.nextPendingConnection());
    if (!qv::test::waitUntil([&] { return connection.isAccepted(); }, qv::test::kPatienceMs)) {
        state.SkipWithError("the scripted plug-in's handshake was never accepted");
        return;
    }
    for (auto _ : state) {
        interop::message_ptr reply;
        QEventLoop loop;
        connection.request(
            std::make_shared<quorvelProtocol::RequestItemData>(),
            [&](interop::message_ptr answer) {
                reply = std::move(answer);
                loop.quit();
            },
            {}, std::int64_t(1) << 30);
        loop.exec();
        benchmark::DoNotOptimize(reply.get());
        if (!reply)
            state.SkipWithError("no frame");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(answerBody().size()));
}
BENCHMARK(BM_ReadFrame)->Unit(benchmark::kMillisecond)->Iterations(kRounds);

void BM_Parse(benchmark::State &state)
{
    const std::string &body = answerBody();
    for (auto _ : state) {
        quorvelProtocol::Bottle bottle;
        benchmark::DoNotOptimize(bottle.ParseFromArray(body.data(), int(body.size())));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(body.size()));
}
BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->Iterations(kRounds);

void BM_ImageCopy(benchmark::State &state)
{
    quorvelProtocol::Bottle bottle;
    bottle.ParseFromString(answerBody());
    const auto &item = bottle.response().itemdata();
    for (auto _ : state) {
        QImage front = imageFromBitmap(item.frontrgb());
        QImage back = imageFromBitmap(item.backrgb());
        benchmark::DoNotOptimize(front.constBits());
        benchmark::DoNotOptimize(back.constBits());
    }
}
BENCHMARK(BM_ImageCopy)->Unit(benchmark::kMillisecond)->Iterations(kRounds);

// Both images into image stores of the document (PNG encoding) and onto an element's materials.
void BM_ImageStore(benchmark::State &state)
{
    quorvelProtocol::Bottle bottle;
    bottle.ParseFromString(answerBody());
    const QImage front = imageFromBitmap(bottle.response().itemdata().frontrgb());
    const QImage back = imageFromBitmap(bottle.response().itemdata().backrgb());
    app::model::registerModelTypes();
    for (auto _ : state) {
        state.PauseTiming();
        app::model::QuorvelDocument document(toolbox::qt::model::UndoStackPtr(new QUndoStack));
        const auto quiet = document.silencer();
        const auto element = app::model::createQuorvelElement(&document);
        state.ResumeTiming();
        for (const auto &[image, material] : { std::make_pair(front, element->materialFront()),
                 std::make_pair(back, element->materialBack()) }) {
            const auto store = std::make_shared<toolbox::qt::model::ImageObject>(&document, image);
            document.registerStore(store);
            material->set_rgbImage(store);
        }
    }
}
BENCHMARK(BM_ImageStore)->Unit(benchmark::kMillisecond)->Iterations(kRounds);

} // namespace

int main(int argc, char **argv)
{
    // Settings, log and scratch files stay in a folder of their own.
    s_folder = std::make_unique<QTemporaryDir>();
    const QString root = s_folder->path();
    for (const char *sub : { "config", "data", "tmp" })
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("QV_TEST_ROOT", root.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toLocal8Bit());

    QCoreApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quillbarrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_folder.reset();
    return 0;
}
