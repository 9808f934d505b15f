/*
 * Renders through an external program in three steps, each using files in one job folder: `setup`
 * exports the scene, `convertScene` turns it into the program's own format, and `renderScene`
 * makes the image. The scene is captured in `prepare` on the GUI thread, and everything else runs
 * on the render thread. `runChild` starts the program and alternates between `waitForProcess`,
 * which decides how it ended, and `parseProgress`, which feeds the log, the progress and the
 * preview image. A failing step throws, and the single handler in `render` logs the message and
 * reports the end.
 */
#include "app/rendering/vantrel/Renderer.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/common/Settings.h"
#include "app/exporter/Collada.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/ILogger.h"
#include "app/exporter/Manager.h"
#include "toolbox/qt/files/WriteError.h"
#include "translation/translate.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/types.h>

namespace app::rendering::vantrel {

namespace {

constexpr int kWaitStep = 500; // ms, between two looks at a running child
constexpr int kKillWait = 30000; // ms
// Job folders are named job_0 to job_65535.
constexpr int kJobNames = 65536;

const char *const kRunError = "ERROR RUNNING VANTREL\nMake sure you have a properly installed "
                              "Vantrel Pellmora\nExit code: %1";
const char *const kDownloadPage = "https://www.vantrel.com/download";

QString runError(int exitCode) { return QString::fromLatin1(kRunError).arg(exitCode); }

// Gives at most six significant digits: 4.0 / 3 becomes "1.33333" and 0.00001 becomes "1e-05".
QString number(double value) { return QString::asprintf("%g", value); }

QString processErrorText(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart:
        return QStringLiteral("Vantrel failed to start");
    case QProcess::Crashed:
        return QStringLiteral("Vantrel crashed");
    case QProcess::Timedout:
        return QStringLiteral("Vantrel process timed out");
    case QProcess::ReadError:
        return QStringLiteral("Error reading process");
    case QProcess::WriteError:
        return QStringLiteral("Error writing process");
    case QProcess::UnknownError:
        return QStringLiteral("Unknown error");
    }
    return QStringLiteral("Unknown error %1").arg(int(error));
}

// Makes `path` as a new folder only this user may enter; false when the name is taken.
bool makePrivateFolder(const QString &path)
{
    // mkdir checks and creates in one step and fails on a name that already exists, even a
    // symbolic link, so the folder is sure to be a new one.
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) == 0)
        return true;
    // Saved at once, before another call can change errno.
    const int error = errno;
    if (error == EEXIST)
        return false;
    throw FileException(path,
        toolbox::qt::files::WriteError(toolbox::qt::files::WriteError::CreateFolder, path, error)
            .message());
}

} // namespace

Renderer::Renderer(std::shared_ptr<app::model::QuorvelDocument> document)
    : BaseRenderer(std::move(document))
{ }

Renderer::~Renderer()
{
    // The render thread appends to `m_jobFolders`, so it must have ended before the loop reads the
    // list. Each render leaves its folder behind until this point.
    stop();
    for (const QString &folder : qAsConst(m_jobFolders))
        aux::removeRecursively(folder);
}

// Accepts either an .app bundle or the folder holding it, and an empty setting stands for the
// applications folder. "/opt/X.APP" is used as the bundle, since case is ignored, while "/opt"
// first gets the default bundle name appended.
QString Renderer::executablePath(const QString &setting)
{
    QString path = setting.isEmpty() ? QStringLiteral("/Applications") : setting;
    if (QFileInfo(path).suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral("/Vantrel 5.app");
    path += QStringLiteral("/Contents/MacOS/Vantrel");
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString Renderer::findExecutable()
{
    // An instance of this thread's own: the shared one belongs to the GUI thread.
    const QString executable
        = executablePath(Settings().get(QString::fromLatin1(kPathSetting), QString()).toString());
    // Only a regular file is started: never a folder, a device or a pipe.
    if (!QFileInfo(executable).isFile())
        throw FileException(executable,
            QStringLiteral("Can't find Vantrel renderer executable.\nMake sure you have properly "
                           "installed the software. You can download it here: %1")
                .arg(QString::fromLatin1(kDownloadPage)));
    return executable;
}

void Renderer::prepare()
{
    // Cleared first, so that a failed capture can't leave the scene of an earlier render in use.
    m_scene.reset();
    m_captureError = QString();
    try {
        m_scene = std::make_shared<const app::exporter::sExportScene>(
            app::exporter::captureScene(document(), nullptr));
    } catch (const Exception &e) {
        // Kept rather than thrown, because this runs on the GUI thread inside `start`.
        // `exportScene` throws it later on the render thread, where `render` logs it and emits
        // `done`.
        m_captureError = e.message();
    }
}

void Renderer::render()
{
    try {
        setup();
        convertScene();
        renderScene();
        // The child's own progress reaches at most 0.9, so the values from here on only rise.
        setProgress(0.95);
        // Loaded once more because the image read during the last progress report may be an
        // unfinished one, and a child may report no progress at all. Here, unlike in
        // `parseProgress`, a missing image is an error.
        if (!loadResult())
            throw FileException(QDir(m_jobFolder).filePath(QStringLiteral("output.png")),
                QStringLiteral("Vantrel has written no readable image"));
        setProgress(0.97);
        const bool saved = saveResults(image());
        setProgress(1.0);
        emit done(saved);
    } catch (const Exception &e) {
        emit log(QString());
        emit log(e.message());
        emit log(QString());
        emit done(false);
    }
}

void Renderer::setup()
{
    // Looked up first, so a missing program fails before a folder is made or the scene exported.
    m_executable = findExecutable();
    makeJobFolder();
    m_sceneFile = QDir::toNativeSeparators(QDir(m_jobFolder).absoluteFilePath("scene.dae"));
    emit log(translate("Rendering", "Exporting scene..."));
    exportScene();
    emit log(translate("Rendering", "Scene exported to '%1'").arg(m_sceneFile));
}

void Renderer::makeJobFolder()
{
    // The program's private folder; job folders inside it are made only by this user.
    QString base;
    try {
        base = aux::privateTempFolder();
    } catch (const FileException &refused) {
        throw FileException(QStringLiteral("%TEMP%"),
            QStringLiteral("Can't get Quorvel temp directory: %1").arg(refused.message()));
    }

    // From a random name on, every name once: renders at once rarely meet, and "all taken"
    // is said only when it is so.
    const int first = std::rand() % kJobNames;
    // Wraps around at the end: starting from 65535, the second attempt is (65535 + 1) % 65536 = 0.
    for (int attempt = 0; attempt < kJobNames; ++attempt) {
        const QString folder = QDir(base).absoluteFilePath(
            QStringLiteral("job_%1").arg((first + attempt) % kJobNames));
        // Only a taken name leads to the next attempt; other errors, such as a full disk, throw
        // out of the loop.
        if (!makePrivateFolder(folder))
            continue;
        m_jobFolder = QDir::toNativeSeparators(folder);
        // Recorded before anything is written into it, so the destructor removes it even when a
        // later step fails.
        m_jobFolders.append(m_jobFolder);
        emit log(translate("Rendering", "Temporary export folder: %1").arg(m_jobFolder));
        return;
    }
    throw FileException(base,
        QStringLiteral("Can't create job directory: the %1 names are all taken").arg(kJobNames));
}

void Renderer::exportScene()
{
    // Hands every line of the export to this renderer's log.
    class Logger : public app::exporter::ILogger
    {
    public:
        explicit Logger(Renderer *renderer)
            : m_renderer(renderer)
        { }
        void log(const QString &line) override { emit m_renderer->log(line); }

    private:
        Renderer *m_renderer;
    };

    // No scene means that the capture in `prepare` failed, and its message is reported now.
    if (!m_scene)
        throw Exception(m_captureError);
    const app::exporter::Manager::Format collada { QStringLiteral("dae"), QStringLiteral("Collada"),
        false, [] { return std::make_shared<app::exporter::Collada>(); } };
    Logger logger(this);
    // The registry's export to files, on the scene captured at start.
    logger.log(translate("Export", "Exporting scene..."));
    app::exporter::Manager::runToFolder(collada, *m_scene, m_sceneFile, {}, &logger);
}

// Needs `m_scene`, which `exportScene` has checked by the time `convertScene` calls this. Yields
// one statement per line for the camera and the background.
QByteArray Renderer::writeScript() const
{
    const app::model::sCameraInfo &camera = m_scene->camera;
    const QStringList lines {
        QStringLiteral("scene.camera.setAngles(%1, %2);")
            .arg(number(camera.yaw), number(camera.pitch)),
        QStringLiteral("scene.camera.distance = %1;").arg(number(camera.distance)),
        QStringLiteral("scene.camera.aspect = %1;").arg(number(double(width()) / height())),
        QStringLiteral("scene.camera.fov = %1;").arg(number(m_scene->fov)),
        QStringLiteral("scene.camera.center = vec3(%1, %2, %3);")
            .arg(number(camera.centerX), number(camera.centerY), number(camera.centerZ)),
        QStringLiteral("scene.backgroundMode = '%1';")
            .arg(transparent() ? QStringLiteral("Transparent") : QStringLiteral("Plain")),
    };
    return lines.join(QLatin1Char('\n')).toUtf8();
}

void Renderer::convertScene()
{
    // Written before the child starts, which finds it by its bare name because its working
    // directory is the job folder.
    aux::writeFile(QDir(m_jobFolder).filePath(QStringLiteral("script.js")), writeScript());
    emit log(translate("Rendering", "Converting model to Vantrel format..."));
    // Reads the scene.dae that `setup` exported and names scene.vantrel5 as the result, which
    // `renderScene` passes on as its input.
    runChild({ QStringLiteral("--convert"), QStringLiteral("--script=script.js"),
        QStringLiteral("scene.dae"), QStringLiteral("scene.vantrel5") });
    emit log(translate("Rendering", "The model has been converted"));
}

void Renderer::renderScene()
{
    // The output name must match the one `loadResult` and `render` look for in the job folder.
    runChild({ QStringLiteral("--render"), QStringLiteral("--progress"),
        QStringLiteral("--output=output.png"), QStringLiteral("--width=%1").arg(width()),
        QStringLiteral("--height=%1").arg(height()), QStringLiteral("--passes=%1").arg(passes()),
        QStringLiteral("scene.vantrel5") });
}

// Returns only when the child has ended with exit code 0. A stop, a crash, another exit code or a
// process error leaves by an exception.
void Renderer::runChild(const QStringList &arguments)
{
    // Started from its argument list: no shell ever reads the paths.
    QProcess process;
    process.setWorkingDirectory(m_jobFolder);
    // Keeps error output apart from standard output, so the parser sees only the latter.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard error is never read: it goes nowhere, so a chatty child never fills its pipe.
    process.setStandardErrorFile(QProcess::nullDevice());
    bool failed = false;
    // The process lives in this thread, so the handler is called directly, from within `start` or
    // the waits below, and `failed` needs no lock.
    QObject::connect(
        &process, &QProcess::errorOccurred, [&failed](QProcess::ProcessError) { failed = true; });
    OutputParser parser;
    process.start(m_executable, arguments, QIODevice::ReadWrite);
    while (!failed) {
        if (waitForProcess(process)) {
            // An error may have been reported during the very wait that saw the child end.
            if (failed)
                break;
            // Takes the output left since the last read, including a last line without a line end.
            parseProgress(process, parser, true);
            return;
        }
        // Empties the output at each step, which also keeps the log and the preview moving while
        // the child works.
        parseProgress(process, parser, false);
    }
    throw Exception(runError(process.exitCode()));
}

bool Renderer::waitForProcess(QProcess &process)
{
    // Checked before the stop request, so a child that ends just as a stop comes is still judged
    // by its exit. The step length also bounds how long a stop can go unnoticed here.
    if (process.waitForFinished(kWaitStep)) {
        // A child killed by a signal has no exit code of its own.
        if (process.exitStatus() == QProcess::CrashExit)
            throw Exception(processErrorText(QProcess::Crashed));
        if (process.exitCode() != 0)
            throw Exception(runError(process.exitCode()));
        return true;
    }
    if (isStopRequested()) {
        emit log(translate("Rendering", "Terminating Vantrel process..."));
        process.kill();
        // Waits for the killed child to be gone, though no longer than `kKillWait`, before the
        // exception ends the render.
        process.waitForFinished(kKillWait);
        throw Exception(QStringLiteral("Vantrel process terminated"));
    }
    // `waitForFinished` also gives false for a process that isn't running, such as one that never
    // started; only one still alive gets past this check.
    if (process.state() == QProcess::NotRunning)
        throw Exception(processErrorText(process.error()));
    return false;
}

void Renderer::parseProgress(QProcess &process, OutputParser &parser, bool last)
{
    OutputParser::sRead read = parser.feed(process.readAllStandardOutput());
    if (last) {
        const OutputParser::sRead tail = parser.finish();
        read.lines += tail.lines;
        // With -1 for no progress, the maximum keeps whichever part has a value: -1 and 80 give
        // 80.
        read.progress = std::max(read.progress, tail.progress);
    }
    for (const QString &line : qAsConst(read.lines))
        emit log(line);
    if (read.progress < 0)
        return;
    // Scales the percentage to the first nine tenths, leaving the rest for loading and saving: 50
    // becomes 0.45 and 100 becomes 0.9.
    setProgress(read.progress / 100.0 * 0.9);
    // Shows what the child has written so far. The result is ignored, since a file that is absent
    // or not yet readable is no failure while the child runs.
    loadResult();
}

bool Renderer::loadResult()
{
    QImageReader reader(QDir(m_jobFolder).filePath(QStringLiteral("output.png")));
    // Judges the format by the file's content, not by its suffix.
    reader.setDecideFormatFromContent(true);
    const QImage result = reader.read();
    // The image shown before stays in place when nothing can be read.
    if (result.isNull())
        return false;
    setImage(result);
    return true;
}

} // namespace app::rendering::vantrel
