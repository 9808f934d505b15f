// A full disk costs the user no file: every kind of file the program writes, on a small disk
// filled to several levels, from nothing fitting to only the last block failing, fails with an
// error and leaves the old file, or the old set of files, byte for byte, with no temporary file
// beside them. The batch fold also ends with exit code 1.
#include "app/common/PaperTypes.h"
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/DielineId.h"
#include "app/dieline/eps/EPSDataProvider.h"
#include "app/dieline/json/JSONDataProvider.h"
#include "app/dieline/package/PackageDataProvider.h"
#include "app/exporter/Collada.h"
#include "app/exporter/FolderFiles.h"
#include "app/exporter/GLB.h"
#include "app/exporter/HTML.h"
#include "app/exporter/OBJ.h"
#include "app/exporter/PDF.h"
#include "app/exporter/U3D.h"
#include "app/model/QuorvelElement.h"
#include "app/rendering/BaseRenderer.h"
#include "tests/app/exporter/ExportFixtures.h"
#include "tests/app/support/ControllerFixture.h"
#include "tests/support/OwnNamespaces.h"
#include "tests/support/Patience.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "translation/TranslationManager.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include <csignal>

namespace {

using Files = std::map<QString, QByteArray>;

const QString kRectangleJson = QStringLiteral(QV_TEST_DATA "/fold/rectangle-crease.json");
const QString kPizzaJson
    = QStringLiteral(QV_TEST_DATA "/../../resources/samples/30x30 Pizza Box.json");

// Every file below `folder` by its path relative to it, hidden ones included.
Files filesIn(const QString &folder)
{
    Files files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = qv::test::readAll(path);
    }
    return files;
}

QStringList namesOf(const Files &files)
{
    QStringList names;
    for (const auto &entry : files)
        names.append(entry.first);
    return names;
}

// Puts `files` back as the folder's whole content.
void restore(const QString &folder, const Files &files)
{
    QDir(folder).removeRecursively();
    for (const auto &[name, bytes] : files) {
        const QString path = QDir(folder).filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        qv::test::writeAll(path, bytes);
    }
}

// A push through a dieline provider, as the push popup makes it: the error's title and
// description, empty when it succeeded.
template <typename Provider>
QString push(app::model::QuorvelElement &element, const QString &address)
{
    Provider provider;
    QString error = QStringLiteral("no answer");
    provider.save(
        &element, app::dieline::DielineId(address), [&](std::shared_ptr<aux::Result> result) {
            error = result->ok() ? QString()
                                 : result->title() + QStringLiteral(": ") + result->description();
        });
    return error;
}

// One export into `folder`, as the export job makes it: the exporter writes its files into the
// folder's set, which is then put in place.
QString exportScene(const app::exporter::IExporterPtr &exporter,
    const app::exporter::sExportScene &scene, const QString &path)
{
    qv::test::RecordingLogger logger;
    try {
        app::exporter::FolderFiles files(path);
        exporter->exportSceneTo(scene, path, {}, &logger, files);
        files.commit(&logger);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The program's batch fold of `layout` into `output`: empty when it ended well, else its exit
// code and output. It runs under the disk's bound of this process, if any.
QString batchFold(const QString &layout, const QString &output)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList arguments = { QStringLiteral("--fold"), QStringLiteral("--layout=") + layout,
        QStringLiteral("--output=") + output };
    process.start(QStringLiteral(QV_QUORVEL_EXE), arguments);
    if (!process.waitForFinished(qv::test::kPatienceMs))
        return QStringLiteral("did not end");
    const QString out = QString::fromUtf8(process.readAll());
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return {};
    return QStringLiteral("exit code %1: %2").arg(process.exitCode()).arg(out);
}

class FullDiskTest;

struct WriterCase
{
    const char *name;
    // The user's earlier files in the folder.
    std::function<void(FullDiskTest &, const QString &folder)> writeOld;
    // The program's write of the new files: its error, empty when it succeeded.
    std::function<QString(FullDiskTest &, const QString &folder)> writeNew;
    const char *error; // part of every error the write gives; "{folder}" is the case's folder
    // The error also gives the system's reason: "No space left on device".
    bool namesTheCause = false;
    // The new files go beside the old ones, which the write leaves alone: only the new take room.
    bool besideTheOld = false;
};

void PrintTo(const WriterCase &c, std::ostream *out) { *out << c.name; }

class FullDiskTest : public qv::test::ControllerTest,
                     public ::testing::WithParamInterface<WriterCase>
{
public:
    using ControllerTest::controller;
    using ControllerTest::elementCount;

    // An element of the controller's document holding the sample.
    std::shared_ptr<app::model::QuorvelElement> sample(const QString &address)
    {
        pullSample(address);
        return elementAt(elementCount() - 1);
    }
};

TEST_P(FullDiskTest, aWriteThatFailsKeepsTheOldFilesWhole)
{
    if (!qv::test::runsAsRootOfOwnNamespaces())
        return;
    const WriterCase &c = GetParam();
    qv::test::SmallDisk disk(QDir(qv::test::privateRoot()).filePath(QStringLiteral("small-disk")));
    const QString folder = QDir(disk.path()).filePath(QString::fromLatin1(c.name));
    ASSERT_TRUE(QDir().mkpath(folder));
    c.writeOld(*this, folder);
    const Files old = filesIn(folder);
    ASSERT_FALSE(old.empty());

    // Written once with room to spare, the new files tell how much room the write takes.
    ASSERT_EQ(c.writeNew(*this, folder), QString());
    const Files written = filesIn(folder);
    ASSERT_NE(written, old);
    qint64 room = 0;
    for (const auto &entry : written) {
        if (c.besideTheOld && old.count(entry.first))
            continue;
        room += qv::test::SmallDisk::pagesOf(entry.second.size());
    }
    restore(folder, old);

    // From nothing fitting to only the last block failing.
    for (const qint64 level : { qint64(0), room / 2, room - 4096 }) {
        SCOPED_TRACE("room for " + std::to_string(level) + " bytes");
        QString error;
        {
            const qv::test::SmallDisk::Room full = disk.leaveRoom(level);
            error = c.writeNew(*this, folder);
        }
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.error).replace("{folder}", folder)))
            << error.toStdString();
        if (c.namesTheCause) {
            EXPECT_TRUE(error.contains(QStringLiteral("No space left on device")))
                << error.toStdString();
        }
        const Files now = filesIn(folder);
        EXPECT_EQ(namesOf(now), namesOf(old));
        EXPECT_TRUE(now == old) << "a file changed";
    }
}

// Paper presets and translations live in the data folder: here, the small disk's folder.
class DataFolderOn
{
public:
    explicit DataFolderOn(const QString &folder)
        : m_old(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder));
    }
    ~DataFolderOn() { qputenv("XDG_DATA_HOME", m_old); }

private:
    QByteArray m_old;
};

// A setting of `size` bytes, another each time, written as the user's change into the
// settings of the small disk's folder: the reported error, empty when it was kept.
QString saveSetting(const QString &folder, int size)
{
    // Qt takes the folder of the settings from the environment once.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    const auto back = qScopeGuard([] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
            QFile::decodeName(qgetenv("XDG_CONFIG_HOME")));
    });
    static int written = 0;
    qv::test::reportedEvents().clear();
    Settings().set(QStringLiteral("Note"), QString(size, QLatin1Char('a' + written++ % 26)));
    const std::vector<toolbox::error::event> errors = qv::test::reportedEvents();
    qv::test::reportedEvents().clear();
    return errors.empty() ? QString() : QString::fromStdString(errors.front().message);
}

QVariantList presets(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(QVariantMap { { QStringLiteral("name"), QStringLiteral("Board %1").arg(i) },
            { QStringLiteral("thickness"), 1.0 + i } });
    return list;
}

// The error lines of the save, read from the console: the log file may be on the full disk.
QString savePresets(const QString &folder, int count)
{
    const DataFolderOn data(folder);
    std::stringstream errors;
    std::streambuf *const console = std::cerr.rdbuf(errors.rdbuf());
    PaperTypes::Manager::saveTypes(presets(count));
    std::cerr.rdbuf(console);
    return QString::fromStdString(errors.str());
}

translation::ContextMap messages(int count)
{
    translation::ContextMap map;
    for (int i = 0; i < count; ++i) {
        translation::TranslationKey key;
        key.source = QStringLiteral("Text %1").arg(i);
        map[QStringLiteral("Main Window")][key] = { QStringLiteral("Texte %1").arg(i), true };
    }
    return map;
}

QString saveTranslation(const QString &folder, int count)
{
    try {
        translation::TranslationManager(folder).saveTranslation(
            QStringLiteral("Mine"), messages(count));
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// A renderer whose picture is ready: only its saving is tried.
class ImageSaver : public app::rendering::BaseRenderer
{
public:
    ImageSaver()
        : BaseRenderer(nullptr)
    { }
    using BaseRenderer::saveResults;

protected:
    void render() override { }
};

// `side` x `side` pixels of noise, which PNG does not shrink.
QImage noise(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random() | 0xff000000u);
    }
    return image;
}

// A rendered picture of noise saved as the render does: the error lines of its log.
QString saveRenderedImage(const QString &path, int side)
{
    const QImage image = noise(side);
    ImageSaver saver;
    saver.setFile(true);
    saver.setOutput(path);
    QString errors;
    QObject::connect(&saver, &ImageSaver::log, [&errors](const QString &line) {
        if (line.startsWith(QLatin1String("ERROR: ")))
            errors += line;
    });
    const bool saved = saver.saveResults(image);
    EXPECT_EQ(saved, errors.isEmpty()) << errors.toStdString();
    return errors;
}

const QString kFlatSample = QStringLiteral("qrcjson:///samples/20x20 Flat Sheet.json");
const QString kPizzaSample = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");

// A dieline push: the flat sheet first, then the pizza box over it.
template <typename Provider>
WriterCase pushCase(const char *name, const char *prefix, const char *file, const char *error)
{
    const auto address = [prefix, file](const QString &folder) {
        return QString::fromLatin1(prefix) + QDir(folder).filePath(QString::fromLatin1(file));
    };
    return WriterCase { name,
        [address](FullDiskTest &test, const QString &folder) {
            EXPECT_EQ(push<Provider>(*test.sample(kFlatSample), address(folder)), QString());
        },
        [address](FullDiskTest &test, const QString &folder) {
            return push<Provider>(*test.sample(kPizzaSample), address(folder));
        },
        error };
}

// Two elements, the first with a front picture of noise: large enough that a format which
// streams its file meets the full disk while it writes, not only when the file is completed.
app::exporter::sExportScene largeScene()
{
    auto scene = qv::test::handmadeScene(2);
    auto front = std::make_shared<app::exporter::sMaterialCapture>(
        *scene.elements.front().materials.front());
    front->rgbImage = noise(256);
    front->rgbImageStore = 7;
    scene.elements.front().materials.front() = front;
    return scene;
}

// One export format: a scene of one element first, then one of two over it. Every format names
// the file it could not write and the system's reason.
WriterCase exportCase(const char *name, std::function<app::exporter::IExporterPtr()> make)
{
    const auto path = [name](const QString &folder) {
        return QDir(folder).filePath(QStringLiteral("box.") + QString::fromLatin1(name));
    };
    return WriterCase { name,
        [make, path](FullDiskTest &, const QString &folder) {
            EXPECT_EQ(exportScene(make(), qv::test::handmadeScene(1), path(folder)), QString());
        },
        [make, path](FullDiskTest &, const QString &folder) {
            return exportScene(make(), largeScene(), path(folder));
        },
        "Can't write the file '{folder}/box", true };
}

// The batch fold into `output`: a rectangle with a crease first, into `earlier` (the same
// model when not given, else another beside it), then the pizza box.
WriterCase batchCase(const char *name, const char *output, const char *earlier = nullptr)
{
    const auto path = [output](const QString &folder) {
        return QDir(folder).filePath(QString::fromLatin1(output));
    };
    const QString earlierModel = QString::fromLatin1(earlier ? earlier : output);
    return WriterCase { name,
        [earlierModel](FullDiskTest &, const QString &folder) {
            EXPECT_EQ(batchFold(kRectangleJson, QDir(folder).filePath(earlierModel)), QString());
        },
        [path](
            FullDiskTest &, const QString &folder) { return batchFold(kPizzaJson, path(folder)); },
        "exit code 1: ", false, earlier != nullptr };
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDiskTest,
    ::testing::Values(
        WriterCase { "project",
            [](FullDiskTest &test, const QString &folder) {
                test.sample(kFlatSample);
                EXPECT_TRUE(test.controller->saveFile(folder + QStringLiteral("/box.quorvel3")));
            },
            [](FullDiskTest &test, const QString &folder) {
                // The same new project at every level.
                if (test.elementCount() == 1)
                    test.sample(kPizzaSample);
                return test.controller->saveFile(folder + QStringLiteral("/box.quorvel3"))
                    ? QString()
                    : QStringLiteral("not saved");
            },
            "not saved" },
        pushCase<app::dieline::json::JSONDataProvider>(
            "jsonLayout", "json://", "box.json", "Can't write the file '"),
        pushCase<app::dieline::eps::EPSDataProvider>(
            "eps", "eps://", "box.eps", "Failed to save EPS"),
        pushCase<app::dieline::package::PackageDataProvider>(
            "package", "file://", "box", "Failed to save file package"),
        WriterCase { "paperPresets",
            [](FullDiskTest &, const QString &folder) {
                EXPECT_EQ(savePresets(folder, 2), QString());
            },
            [](FullDiskTest &, const QString &folder) { return savePresets(folder, 200); },
            "Error saving paper type presets: Can't write the file '" },
        WriterCase { "settings",
            [](FullDiskTest &, const QString &folder) {
                EXPECT_EQ(saveSetting(folder, 100), QString());
            },
            [](FullDiskTest &, const QString &folder) { return saveSetting(folder, 20000); },
            "The settings were not saved.\nCan't write the file "
            "'{folder}/Quillbarrow/Quorvel.conf'",
            true },
        WriterCase { "translation",
            [](FullDiskTest &, const QString &folder) {
                EXPECT_EQ(saveTranslation(folder, 2), QString());
            },
            [](FullDiskTest &, const QString &folder) { return saveTranslation(folder, 400); },
            "Can't write the file '" },
        WriterCase { "renderedImage",
            [](FullDiskTest &, const QString &folder) {
                EXPECT_EQ(saveRenderedImage(folder + QStringLiteral("/box.png"), 16), QString());
            },
            [](FullDiskTest &, const QString &folder) {
                return saveRenderedImage(folder + QStringLiteral("/box.png"), 200);
            },
            "ERROR: Can't write the file '" },
        exportCase("glb", [] { return std::make_shared<app::exporter::GLB>(); }),
        exportCase("dae", [] { return std::make_shared<app::exporter::Collada>(); }),
        exportCase("obj", [] { return std::make_shared<app::exporter::OBJ>(); }),
        exportCase("html", [] { return std::make_shared<app::exporter::HTML>(); }),
        exportCase("u3d", [] { return std::make_shared<app::exporter::U3D>(); }),
        exportCase("pdf", [] { return std::make_shared<app::exporter::PDF>(); }),
        batchCase("batchFoldObj", "box.obj"),
        // Beside another model whose side files have the names this one's would have.
        batchCase("batchFoldBesideAnotherModel", "box.obj", "box.dae")),
    [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// A fold stopped at any point of its export by a signal it may catch (a terminal's Ctrl-C or
// `kill`) leaves the old set of files or the new one, never a mix: the files are put in place
// only once all are complete, and the signal waits for the last of them. SIGKILL cannot be
// held, and may land between two of the set's renames: then every file is still whole, the old
// one or the new one, and no temporary file is left.

struct KillCase
{
    const char *name;
    int signal;
    bool setHeld; // the signal waits for the whole set
};

void PrintTo(const KillCase &c, std::ostream *out) { *out << c.name; }

class ExportKillTest : public ::testing::TestWithParam<KillCase>
{
};

// The files a fold writes into an empty folder.
Files foldInto(const QString &folder, const QString &layout)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    EXPECT_EQ(batchFold(layout, QDir(folder).filePath(QStringLiteral("box.obj"))), QString());
    return filesIn(folder);
}

// The same names as both sets, each file's bytes those of the old set or of the new one.
bool eachFileOldOrNew(const Files &now, const Files &oldSet, const Files &newSet)
{
    if (namesOf(now) != namesOf(oldSet))
        return false;
    for (const auto &[name, bytes] : now) {
        if (bytes != oldSet.at(name) && bytes != newSet.at(name))
            return false;
    }
    return true;
}

// `now` without the copies a kill between the set's staging and its commit leaves: each new
// file, whole, beside its old one under a temporary name (its name, a dot and six letters or
// digits), with nothing left to take it away.
Files withoutStagedCopies(const Files &now, const Files &newSet)
{
    static const QRegularExpression staged(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    Files kept;
    for (const auto &[name, bytes] : now) {
        const QRegularExpressionMatch match = staged.match(name);
        const auto meant = match.hasMatch() ? newSet.find(match.captured(1)) : newSet.end();
        if (meant == newSet.end() || meant->second != bytes)
            kept[name] = bytes;
    }
    return kept;
}

// Starts the fold of the pizza box over `folder` and waits until it announces its export.
void startFold(QProcess &process, const QString &folder)
{
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(QV_QUORVEL_EXE),
        { QStringLiteral("--fold"), QStringLiteral("--layout=") + kPizzaJson,
            QStringLiteral("--output=") + QDir(folder).filePath(QStringLiteral("box.obj")) });
    QByteArray out;
    while (!out.contains("Exporting...") && process.waitForReadyRead(qv::test::kPatienceMs))
        out += process.readAll();
    EXPECT_TRUE(out.contains("Exporting...")) << out.constData();
}

// The fold over `folder`, stopped with `signal` `delayMs` after it announced its export; false
// when it ended before.
bool foldStopped(const QString &folder, int signal, int delayMs)
{
    QProcess process;
    startFold(process, folder);
    // Not a wait for anything: it moves the signal to its point of the export.
    QThread::msleep(static_cast<unsigned long>(delayMs));
    const bool running = process.state() == QProcess::Running;
    if (running)
        ::kill(pid_t(process.processId()), signal);
    process.waitForFinished(qv::test::kPatienceMs);
    return running;
}

TEST_P(ExportKillTest, leavesTheOldOrTheNewSetNeverAMix)
{
    const QString root = QDir(qv::test::privateRoot()).filePath(QStringLiteral("kill"));
    const Files newSet = foldInto(root + QStringLiteral("/new"), kPizzaJson);
    const QString folder = root + QStringLiteral("/target");
    const Files oldSet = foldInto(folder, kRectangleJson);
    ASSERT_EQ(namesOf(oldSet), namesOf(newSet));

    // The export's length, from its announcement to the end of the program.
    int length = 0;
    {
        QProcess process;
        startFold(process, folder);
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(process.waitForFinished(qv::test::kPatienceMs));
        length = int(timer.elapsed());
    }
    ASSERT_EQ(filesIn(folder), newSet);

    int stopped = 0;
    for (int point = 0; point <= 6; ++point) {
        restore(folder, oldSet);
        const int delay = length * point / 6;
        SCOPED_TRACE("stopped " + std::to_string(delay) + " ms into the export");
        stopped += foldStopped(folder, GetParam().signal, delay);
        const Files now = filesIn(folder);
        if (GetParam().setHeld)
            EXPECT_TRUE(now == oldSet || now == newSet) << namesOf(now).join(' ').toStdString();
        else
            EXPECT_TRUE(eachFileOldOrNew(withoutStagedCopies(now, newSet), oldSet, newSet))
                << namesOf(now).join(' ').toStdString();
    }
    EXPECT_GT(stopped, 0) << "every fold ended before its signal";
}

INSTANTIATE_TEST_SUITE_P(Signals, ExportKillTest,
    ::testing::Values(KillCase { "terminate", SIGTERM, true }, KillCase { "kill", SIGKILL, false }),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
