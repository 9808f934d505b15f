// The application controller's project files and small operations: open, save and the question
// about unsaved changes answered through the platform double, "file://" names, the recent list,
// saving through a replacement file (a failed write keeps the old file and the project
// modified), the display units, the folders and defaults it offers QML, the translation
// server's two signals, About and the paper presets written at shutdown.
#include "app/shell/controller/AppController.h"

#include "app/common/FileUtils.h"
#include "app/common/MessageDispatcher.h"
#include "app/common/PaperTypes.h"
#include "app/common/RecentFiles.h"
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/model/Material.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/shell/startup/Application.h"
#include "app/shell/window/MainWindow.h"
#include "tests/app/support/ControllerFixture.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/Blob.h"
#include "toolbox/qt/model/ImageObject.h"
#include "toolbox/qt/model/SubmodelsList.h"
#include "toolbox/qt/ui/DataProvidersManager.h"
#include "translation/TranslationFile.h"
#include "translation/Translator.h"
#include "translation/utils.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <sys/resource.h>

namespace {

using qv::test::ControllerTest;

// Answers of the unsaved-changes box: its buttons are Save, Don't Save and Cancel, in order.
constexpr int kSave = 1000;
constexpr int kDontSave = 1001;
constexpr int kCancel = 1002;
// No button carries this value: it stands for a box that went away without an answer.
// ensureSaved() must treat it as Cancel, so the project stays open and modified.
constexpr int kClosed = -1;

// Adds a private folder and a platform double to the controller fixture. GoogleTest builds a new
// fixture object for each test, so files saved by one test are not found by the next, and answers
// queued for one test's dialogs do not reach another's.
class ProjectFilesTest : public ControllerTest
{
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        // A fatal failure in SetUp() keeps the test body from running, so no test goes on to save
        // into a folder that could not be made.
        ASSERT_TRUE(folder.isValid());
    }

    QString path(const QString &name) const { return folder.filePath(name); }

    // A modified project: one element pulled in.
    std::shared_ptr<app::model::QuorvelElement> modify()
    {
        pullSample(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));
        return elementAt(0);
    }

    // Reads the list from the application settings, where the controller stores it, so a check on
    // it covers what was really recorded.
    QStringList recent() const { return aux::recentFiles(*app::settings()); }

    QTemporaryDir folder;
    // Works in two directions: a test queues boxAnswers and fileAnswers before the call that will
    // ask, and afterwards reads boxes and fileCalls to see what was asked. As a member it is built
    // before SetUp() and lives through the test body.
    qv::test::FakePlatformUi platform;
};

TEST_F(ProjectFilesTest, aSavedProjectOpensAgainWithItsElement)
{
    modify();
    elementAt(0)->set_name(QStringLiteral("Saved Box"));
    // Created after the project was changed and right before the save, so the count of one belongs
    // to the save alone.
    QSignalSpy named(controller.get(), &AppController::filenameChanged);

    ASSERT_TRUE(controller->saveFile(path(QStringLiteral("box.quorvel3"))));
    EXPECT_TRUE(controller->undoStack()->isClean());
    EXPECT_EQ(controller->filename(), path(QStringLiteral("box.quorvel3")));
    EXPECT_EQ(named.count(), 1);
    EXPECT_EQ(recent(), QStringList { path(QStringLiteral("box.quorvel3")) });

    // Emptying the project first proves that the element found after openFile() came from the file
    // and was not left over in memory.
    controller->newFile();
    EXPECT_EQ(elementCount(), 0);
    QSignalSpy modelChanged(controller.get(), &AppController::modelChanged);
    ASSERT_TRUE(controller->openFile(path(QStringLiteral("box.quorvel3"))));
    EXPECT_EQ(modelChanged.count(), 1);
    ASSERT_EQ(elementCount(), 1);
    EXPECT_EQ(elementAt(0)->get_name(), QStringLiteral("Saved Box"));
    EXPECT_EQ(controller->undoStack()->count(), 0) << "loading is not undoable";
    EXPECT_TRUE(qv::test::reportedEvents().empty());
}

TEST_F(ProjectFilesTest, aFileUrlOpensTheLocalFileAndKeepsItsPath)
{
    modify();
    const QString file = path(QStringLiteral("url.quorvel3"));
    ASSERT_TRUE(controller->saveFile(QUrl::fromLocalFile(file).toString()));
    EXPECT_EQ(controller->filename(), file);
    controller->newFile();

    ASSERT_TRUE(controller->openFile(QUrl::fromLocalFile(file).toString()));
    EXPECT_EQ(controller->filename(), file);
    EXPECT_EQ(recent(), QStringList { file });
    EXPECT_EQ(elementCount(), 1);
}

TEST_F(ProjectFilesTest, theRecentListMovesToTheFrontAndKeepsTwenty)
{
    const QString a = path(QStringLiteral("a.quorvel3"));
    const QString b = path(QStringLiteral("b.quorvel3"));
    ASSERT_TRUE(controller->saveFile(a));
    ASSERT_TRUE(controller->saveFile(b));
    // After the two saves the list is b, a. Opening a moves its entry to the front and must not
    // add a second one, which gives a, b.
    ASSERT_TRUE(controller->openFile(a));
    EXPECT_EQ(recent(), (QStringList { a, b }));

    // Together with a and b this makes 24 different names, four more than the list holds. The
    // newest stands first, so n21 down to n2 remain, and n1, n0, a and b have dropped out at the
    // end.
    for (int i = 0; i < 22; ++i)
        ASSERT_TRUE(controller->saveFile(path(QStringLiteral("n%1.quorvel3").arg(i))));
    const QStringList list = recent();
    ASSERT_EQ(list.size(), 20);
    EXPECT_EQ(list.first(), path(QStringLiteral("n21.quorvel3")));
    EXPECT_EQ(list.last(), path(QStringLiteral("n2.quorvel3")));
}

TEST_F(ProjectFilesTest, mruPairsUniqueNamesWithPaths)
{
    // Both projects are called box.quorvel3 and differ in their folder alone. A menu that showed
    // just the file name would have two equal entries, so mru() has to tell them apart by
    // something from the path.
    QDir(folder.path()).mkpath(QStringLiteral("one"));
    QDir(folder.path()).mkpath(QStringLiteral("two"));
    const QString first = path(QStringLiteral("one/box.quorvel3"));
    const QString second = path(QStringLiteral("two/box.quorvel3"));
    ASSERT_TRUE(controller->saveFile(first));
    ASSERT_TRUE(controller->saveFile(second));

    const QVariantList entries = controller->mru();
    ASSERT_EQ(entries.size(), 2);
    const QVariantMap top = entries.at(0).toMap();
    const QVariantMap next = entries.at(1).toMap();
    EXPECT_EQ(top.value(QStringLiteral("path")).toString(), second);
    EXPECT_EQ(next.value(QStringLiteral("path")).toString(), first);
    EXPECT_NE(top.value(QStringLiteral("name")), next.value(QStringLiteral("name")));
    // Checks that the folder's name appears in the entry and leaves the exact form of the label
    // open.
    EXPECT_TRUE(top.value(QStringLiteral("name")).toString().contains(QStringLiteral("two")));
}

struct FailedOpenCase
{
    const char *what;
    const char *fileName;
    // A null array and an empty one are different cases here: QByteArray() leaves the file absent,
    // while QByteArray("") is not null and writes a file of zero bytes.
    QByteArray bytes; // written first unless null
    // A trailing space also has a meaning for the test: it says that more text from the reader
    // must follow this beginning. The reason for a missing file has no such space and may stand
    // alone.
    const char *reason; // how the box's reason starts
};

// GoogleTest finds this overload through the argument's namespace and prints the short case name
// in its messages instead of the raw bytes of the struct.
void PrintTo(const FailedOpenCase &c, std::ostream *out) { *out << c.what; }

class FailedOpenTest : public ProjectFilesTest, public ::testing::WithParamInterface<FailedOpenCase>
{
};

// The project, its name and the recent list stay as they were; the user is told why.
TEST_P(FailedOpenTest, leavesTheOpenProjectAsItWas)
{
    const FailedOpenCase &c = GetParam();
    const QString kept = path(QStringLiteral("kept.quorvel3"));
    // The project is changed and then saved, so it has a name, an entry in the recent list and a
    // clean undo stack. Each of these could be lost by a careless open, and each is compared
    // below.
    modify();
    ASSERT_TRUE(controller->saveFile(kept));
    const QString bad = path(QString::fromLatin1(c.fileName));
    if (!c.bytes.isNull())
        qv::test::writeAll(bad, c.bytes);
    QSignalSpy named(controller.get(), &AppController::filenameChanged);
    qv::test::reportedEvents().clear();

    // The number of steps is taken just before the attempt, because saving marks the stack clean
    // without emptying it. An open that cleared the history before it had read the file would show
    // up here.
    const int steps = controller->undoStack()->count();
    EXPECT_FALSE(controller->openFile(bad));
    EXPECT_EQ(controller->undoStack()->count(), steps);
    EXPECT_TRUE(controller->undoStack()->isClean());
    EXPECT_EQ(controller->filename(), kept);
    EXPECT_EQ(recent(), QStringList { kept });
    EXPECT_EQ(named.count(), 0);
    EXPECT_EQ(elementCount(), 1);
    ASSERT_EQ(qv::test::reportedEvents().size(), 1u);
    const toolbox::error::event &event = qv::test::reportedEvents().front();
    EXPECT_EQ(event.flags, 9);
    // The box shows the message alone: it names the file and why it was not opened.
    EXPECT_EQ(event.message,
        QStringLiteral("Failed to open file '%1': %2")
            .arg(bad, QString::fromStdString(event.details))
            .toStdString());
    EXPECT_EQ(event.location, "bool AppController::openFile(QString)");
    // Searching backwards from position 0 can match at the very start alone, so this is a "starts
    // with" test: rfind gives 0 on a match and npos otherwise.
    EXPECT_EQ(event.details.rfind(c.reason, 0), 0u) << event.details;
    // The reader's own words follow its reason.
    if (std::string(c.reason).back() == ' ') {
        // For "its content cannot be read: " the details must be longer than the prefix itself, or
        // the user would see a colon with nothing after it.
        EXPECT_GT(event.details.size(), std::strlen(c.reason)) << event.details;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, FailedOpenTest,
    ::testing::Values(
        FailedOpenCase { "missing", "missing.quorvel3", QByteArray(), "No such file or directory" },
        FailedOpenCase { "not_a_project", "garbage.quorvel3", QByteArray("not a project"),
            "its content cannot be read: " },
        FailedOpenCase {
            "empty", "empty.quorvel3", QByteArray(""), "its content cannot be read: " }),
    qv::test::NameFromWhat());

// A damaged project opened in Russian is reported in Russian alone: the box's message, the
// reader's reason included, holds no Latin letter beside the file's path and the names the
// file holds («...»).
TEST_F(ProjectFilesTest, aDamagedProjectIsReportedWhollyInRussian)
{
    const std::unique_ptr<QTranslator> russian(translation::makeTranslator(
        translation::parse(translation::utils::ReadAllFile(QStringLiteral(":/lang/Русский.ts")))));
    // An empty translator would leave the messages in English, and the letter check below would
    // then fail for a misleading reason.
    ASSERT_FALSE(russian->isEmpty());
    QCoreApplication::installTranslator(russian.get());
    // An installed translator acts on the whole process. The guard removes it also when an ASSERT
    // leaves the test early, so later tests still compare English texts. Being declared after the
    // translator, it runs before the translator is destroyed.
    const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(russian.get()); });

    modify();
    const QString whole = path(QStringLiteral("whole.quorvel3"));
    ASSERT_TRUE(controller->saveFile(whole));
    const QByteArray bytes = qv::test::readAll(whole);
    // The saved project with one entry of its document map replaced.
    const auto rewritten = [&](const char *key, const QVariant &value) {
        QDataStream in(bytes);
        // The project file is a serialized QVariantMap. Reading and writing use the same stream
        // version, so the copy has the layout of the saved file and differs from it in the
        // replaced entry.
        in.setVersion(QDataStream::Qt_5_15);
        QVariantMap map;
        in >> map;
        // insert() on a map replaces the value when the key is already there, so the document
        // keeps its other entries and is refused for this one value.
        map.insert(QString::fromLatin1(key), value);
        QByteArray out;
        QDataStream stream(&out, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_5_15);
        stream << map;
        return out;
    };
    // Each entry stops the reader in its own way: data that ends too early, data of another kind,
    // no data, a version number far too high, and a well-formed map with another document type.
    // Every one of these paths has its own words to translate.
    const std::pair<const char *, QByteArray> damaged[] = {
        { "cut in half", bytes.left(bytes.size() / 2) },
        { "not a project", QByteArray("not a project") },
        { "empty", QByteArray("") },
        { "a newer format", rewritten("version", 99999999) },
        { "another document", rewritten("type", QStringLiteral("Foreign")) },
    };
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    const QRegularExpression quoted(QStringLiteral("«[^»]*»"));
    for (const auto &[what, content] : damaged) {
        SCOPED_TRACE(what);
        const QString bad = path(QStringLiteral("damaged.quorvel3"));
        qv::test::writeAll(bad, content);
        qv::test::reportedEvents().clear();
        EXPECT_FALSE(controller->openFile(bad));
        ASSERT_EQ(qv::test::reportedEvents().size(), 1u);
        const QString message = QString::fromStdString(qv::test::reportedEvents().front().message);
        QString rest = message;
        // The path is full of Latin letters and quoted names come from the file, so both are taken
        // out first. A letter that remains belongs to the message itself and means that some part
        // of it was not translated.
        rest.remove(bad).remove(quoted);
        EXPECT_FALSE(rest.contains(latin)) << message.toStdString();
    }
}

// A project whose artwork declares more pixels than an image may have opens without the picture
// being decoded (which would take gigabytes): the user is told which image it is and its size,
// the project keeps its bytes, and what shows the artwork gets no picture.
class LargeArtworkTest : public ProjectFilesTest, public ::testing::WithParamInterface<quint32>
{
};

TEST_P(LargeArtworkTest, opensWithoutDecodingItAndNamesIt)
{
    const quint32 side = GetParam();
    // The picture is a square, so 46000 a side declares 2,116,000,000 pixels and 16000 a side
    // 256,000,000. At four bytes a pixel that would be about 8.5 GB and 1 GB once decoded.
    const QByteArray png = qv::test::blackPng(side, side);
    const auto element = modify();
    auto artwork
        = toolbox::qt::model::create<toolbox::qt::model::ImageObject>(controller->document().get());
    artwork->get_encodedImage()->set_dataProperty(QStringLiteral("data"), png);
    element->materialFront()->set_rgbImage(artwork);
    const QString project = path(QStringLiteral("artwork.quorvel3"));
    ASSERT_TRUE(controller->saveFile(project));
    controller->newFile();
    qv::test::reportedEvents().clear();

    // Memory and time are measured around both the opening and the first request for the picture.
    // A decode put off until get_image() would otherwise escape the limits below.
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(controller->openFile(project));
    const auto opened = elementAt(0)->materialFront()->rgbImage();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->get_image().isNull());
    const qint64 milliseconds = timer.elapsed();
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(milliseconds, 10000);
    // On Linux ru_maxrss is the peak in kilobytes, so the quotient is in megabytes. The smaller
    // picture alone would need about 976 MB at four bytes a pixel, well over the 500 allowed here.
    EXPECT_LT((after.ru_maxrss - before.ru_maxrss) / 1024, 500);
    // The stored bytes must be the same as before, so that saving the project again does not lose
    // artwork that could not be shown.
    EXPECT_EQ(opened->pngData(), png);

    ASSERT_EQ(qv::test::reportedEvents().size(), 1u);
    const toolbox::error::event &event = qv::test::reportedEvents().front();
    EXPECT_EQ(event.message,
        QStringLiteral("Some images of '%1' are too large to be shown").arg(project).toStdString());
    EXPECT_NE(event.details.find(QStringLiteral("30x30 Pizza Box: front artwork, %1 x %1 pixels")
                                     .arg(side)
                                     .toStdString()),
        std::string::npos)
        << event.details;
}

INSTANTIATE_TEST_SUITE_P(Sides, LargeArtworkTest, ::testing::Values(46000u, 16000u),
    ::testing::PrintToStringParamName());

TEST_F(ProjectFilesTest, newFileEmptiesTheProjectAndAlwaysAnnouncesItsName)
{
    // Saving first and changing afterwards gives newFile() something to clear in each respect: a
    // name, an element and an undo history.
    ASSERT_TRUE(controller->saveFile(path(QStringLiteral("a.quorvel3"))));
    modify();
    QSignalSpy named(controller.get(), &AppController::filenameChanged);

    controller->newFile();
    EXPECT_EQ(controller->filename(), QString());
    EXPECT_EQ(elementCount(), 0);
    EXPECT_TRUE(controller->undoStack()->isClean());
    EXPECT_EQ(controller->undoStack()->count(), 0);
    controller->newFile();
    // The signal is sent by the second call too, although the name goes from empty to empty. A
    // slot connected to filenameChanged therefore runs on each new project and cannot take the
    // signal as proof of a different name.
    EXPECT_EQ(named.count(), 2) << "also when the name was empty already";
    EXPECT_EQ(recent(), QStringList { path(QStringLiteral("a.quorvel3")) });
}

// A write that fails half-way leaves the old file whole and the project modified and unnamed
// there; the user is told the reason.
TEST_F(ProjectFilesTest, aFailedWriteKeepsTheOldFile)
{
    const QString file = path(QStringLiteral("old.quorvel3"));
    // The target already exists with known content, so the test can tell a replaced or shortened
    // file from an untouched one.
    qv::test::writeAll(file, QByteArray("the old file"));
    modify();
    QSignalSpy named(controller.get(), &AppController::filenameChanged);
    qv::test::reportedEvents().clear();

    bool saved = true;
    {
        // The limit of 64 bytes lets the write begin and then fail part of the way. It is confined
        // to this block, so it has ended before the same save is tried again at the end of the
        // test.
        const qv::test::FileSizeLimit limit(64);
        saved = controller->saveFile(file);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(qv::test::readAll(file), QByteArray("the old file"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { "old.quorvel3" })
        << "no partial file is left behind";
    EXPECT_FALSE(controller->undoStack()->isClean());
    EXPECT_EQ(controller->filename(), QString());
    EXPECT_EQ(named.count(), 0);
    EXPECT_TRUE(recent().isEmpty());
    ASSERT_EQ(qv::test::reportedEvents().size(), 1u);
    const toolbox::error::event &event = qv::test::reportedEvents().front();
    EXPECT_EQ(event.flags, 9);
    EXPECT_EQ(event.message,
        QStringLiteral("The project was not saved.\nCan't write the file '%1': File too large.")
            .arg(file)
            .toStdString());
    EXPECT_EQ(event.location, "bool AppController::saveFile(QString)");
    // The message is one general sentence, a line break and the reason, and the details hold the
    // reason alone. Everything after the first line break must therefore equal the details.
    EXPECT_EQ(event.details, event.message.substr(event.message.find('\n') + 1));

    // With room on the disk again the same save goes through.
    EXPECT_TRUE(controller->saveFile(file));
    EXPECT_NE(qv::test::readAll(file), QByteArray("the old file"));
}

// A project whose file name is as long as the file system allows, or nearly, is saved again
// over itself as often as it is saved, in Latin and Cyrillic, and leaves no other file.
class LongProjectNameTest : public ProjectFilesTest,
                            public ::testing::WithParamInterface<std::tuple<int, bool>>
{
};

TEST_P(LongProjectNameTest, isSavedTwice)
{
    const auto [bytes, cyrillic] = GetParam();
    // The length is counted in bytes because common Linux file systems limit a name to 255 bytes,
    // not letters. In UTF-8 a Cyrillic letter takes two bytes, so such a name reaches the limit
    // with about half as many letters. A temporary name made by adding a suffix to the full name
    // would no longer fit.
    const QString name = qv::test::nameOfBytes(bytes, QStringLiteral(".quorvel3"), cyrillic);
    modify();
    ASSERT_TRUE(controller->saveFile(path(name)));
    elementAt(0)->set_name(QStringLiteral("Saved Again"));
    // The second save meets an existing file and has to replace it, which the first did not. The
    // changed element name shows, after reopening, that the new content is what stayed on the
    // disk.
    ASSERT_TRUE(controller->saveFile(path(name)));
    EXPECT_TRUE(qv::test::reportedEvents().empty());
    // Hidden entries are listed as well, so a temporary file whose name begins with a dot would
    // also be noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { name });
    controller->newFile();
    ASSERT_TRUE(controller->openFile(path(name)));
    ASSERT_EQ(elementCount(), 1);
    EXPECT_EQ(elementAt(0)->get_name(), QStringLiteral("Saved Again"));
}

// Range() leaves out its end, so the lengths run from 240 to 255. With two alphabets for each of
// the 16 lengths there are 32 cases, named like 240_latin or 255_cyrillic.
INSTANTIATE_TEST_SUITE_P(Lengths, LongProjectNameTest,
    ::testing::Combine(::testing::Range(240, 256), ::testing::Bool()), [](const auto &row) {
        return std::to_string(std::get<0>(row.param))
            + (std::get<1>(row.param) ? "_cyrillic" : "_latin");
    });

TEST_F(ProjectFilesTest, aFileThatCannotBeCreatedIsReported)
{
    // A plain file takes the place where the folder would have to be. The save fails before there
    // is any project file to write, and the message must name this obstacle and not the project.
    qv::test::writeAll(path(QStringLiteral("plain")), QByteArray("x"));
    const QString file = path(QStringLiteral("plain/inside.quorvel3"));
    modify();
    qv::test::reportedEvents().clear();

    EXPECT_FALSE(controller->saveFile(file));
    EXPECT_FALSE(controller->undoStack()->isClean());
    EXPECT_EQ(controller->filename(), QString());
    ASSERT_EQ(qv::test::reportedEvents().size(), 1u);
    EXPECT_EQ(qv::test::reportedEvents().front().message,
        QStringLiteral(
            "The project was not saved.\nCan't create the folder '%1': it is a file, not a folder.")
            .arg(path(QStringLiteral("plain")))
            .toStdString());
}

TEST_F(ProjectFilesTest, aCleanProjectIsNotAskedAbout)
{
    // Nothing has been changed, so the answer is yes at once. No answer was queued, and the empty
    // list of boxes confirms that none was asked for.
    EXPECT_TRUE(controller->ensureSaved());
    EXPECT_TRUE(platform.boxes.empty());
}

struct EnsureSavedCase
{
    const char *what;
    bool titled; // saved once before the change
    int answer;
    std::deque<QString> dialogAnswers; // file names relative to the folder; "" cancels
    // What ensureSaved() returns: true when the caller may go on and drop the project, false when
    // it must be kept.
    bool result;
    bool savedAs; // the project ends clean under "chosen.quorvel3"
};

void PrintTo(const EnsureSavedCase &c, std::ostream *out) { *out << c.what; }

class EnsureSavedTest : public ProjectFilesTest,
                        public ::testing::WithParamInterface<EnsureSavedCase>
{
};

TEST_P(EnsureSavedTest, answersWhetherTheProjectMayGo)
{
    const EnsureSavedCase &c = GetParam();
    if (c.titled) {
        ASSERT_TRUE(controller->saveFile(path(QStringLiteral("box.quorvel3"))));
    }
    modify();
    // The answers have to be queued before the call, because ensureSaved() returns its result
    // directly and so needs them while it runs.
    platform.boxAnswers = { c.answer };
    // An empty answer is passed on as it is, since that is how a cancelled dialog looks. Sent
    // through path() it would become the folder's own path and count as a choice.
    for (const QString &answer : c.dialogAnswers)
        platform.fileAnswers.push_back(answer.isEmpty() ? answer : path(answer));

    EXPECT_EQ(controller->ensureSaved(), c.result);
    ASSERT_EQ(platform.boxes.size(), 1u);
    const ui::sMessageBox &box = platform.boxes.front().box;
    EXPECT_EQ(box.title, QStringLiteral("Quorvel"));
    // The question shows the file's name without folder and suffix, so box.quorvel3 appears as
    // "box". A project never saved is called "Untitled".
    EXPECT_EQ(box.text,
        QStringLiteral("Project '%1' has been changed.")
            .arg(c.titled ? QStringLiteral("box") : QStringLiteral("Untitled")));
    EXPECT_EQ(box.informativeText, QStringLiteral("Would you like to save the changes?"));
    ASSERT_EQ(box.buttons.size(), 3);
    EXPECT_EQ(box.buttons[0].title, QStringLiteral("Save"));
    EXPECT_EQ(box.buttons[1].title, QStringLiteral("Don't Save"));
    EXPECT_EQ(box.buttons[2].title, QStringLiteral("Cancel"));
    // As many file dialogs must have been opened as the case has answers for. A project that has a
    // name is saved there without asking, so save_titled expects none.
    EXPECT_EQ(platform.fileCalls.size(), c.dialogAnswers.size());
    if (!platform.fileCalls.empty()) {
        EXPECT_EQ(platform.fileCalls.front().kind, QStringLiteral("save"));
        EXPECT_EQ(platform.fileCalls.front().title, QStringLiteral("Save Quorvel Project"));
        EXPECT_TRUE(platform.fileCalls.front().filter.contains(QStringLiteral("Quorvel Project")))
            << platform.fileCalls.front().filter.toStdString();
    }
    if (c.savedAs) {
        EXPECT_TRUE(controller->undoStack()->isClean());
        EXPECT_EQ(controller->filename(), path(QStringLiteral("chosen.quorvel3")));
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("chosen.quorvel3"))));
    } else if (c.answer == kSave && c.titled) {
        EXPECT_TRUE(controller->undoStack()->isClean());
        EXPECT_EQ(controller->filename(), path(QStringLiteral("box.quorvel3")));
    } else {
        // This branch covers refusal and also Don't Save. With Don't Save the result is true but
        // the undo stack stays modified: ensureSaved() gives leave to go on and does not itself
        // discard the changes.
        EXPECT_FALSE(controller->undoStack()->isClean());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, EnsureSavedTest,
    ::testing::Values(EnsureSavedCase { "cancel", true, kCancel, {}, false, false },
        EnsureSavedCase { "closed_without_answer", true, kClosed, {}, false, false },
        EnsureSavedCase { "dont_save", false, kDontSave, {}, true, false },
        EnsureSavedCase { "save_titled", true, kSave, {}, true, false },
        EnsureSavedCase { "save_untitled_asks_for_a_name", false, kSave,
            { QStringLiteral("chosen.quorvel3") }, true, true },
        EnsureSavedCase {
            "save_untitled_dialog_cancelled", false, kSave, { QString() }, false, false }),
    qv::test::NameFromWhat());

TEST_F(ProjectFilesTest, aSaveThatFailsInsideTheQuestionKeepsTheProject)
{
    qv::test::writeAll(path(QStringLiteral("plain")), QByteArray("x"));
    modify();
    platform.boxAnswers = { kSave };
    // The user agrees to save and picks a name, but that path lies inside a plain file, so the
    // write fails. The question must then answer no; a yes would let the caller drop changes that
    // reached no file.
    platform.fileAnswers = { path(QStringLiteral("plain/inside.quorvel3")) };
    EXPECT_FALSE(controller->ensureSaved());
    EXPECT_FALSE(controller->undoStack()->isClean());
}

TEST_F(ProjectFilesTest, theOpenDialogStartsAtTheProjectAndGivesTheChoice)
{
    ASSERT_TRUE(controller->saveFile(path(QStringLiteral("box.quorvel3"))));
    // The queue is used in order: the first dialog returns a file, the second is cancelled and
    // gives an empty name. The chosen file does not exist, which is no matter here since the name
    // is handed back without opening it.
    platform.fileAnswers = { path(QStringLiteral("other.quorvel3")), QString() };
    EXPECT_EQ(controller->askForProjectLoadingName(), path(QStringLiteral("other.quorvel3")));
    EXPECT_EQ(controller->askForProjectLoadingName(), QString());
    ASSERT_EQ(platform.fileCalls.size(), 2u);
    EXPECT_EQ(platform.fileCalls[0].kind, QStringLiteral("open"));
    EXPECT_EQ(platform.fileCalls[0].title, QStringLiteral("Open Quorvel Project"));
    // The dialog receives the full path of the open project as its starting place, file name
    // included.
    EXPECT_EQ(platform.fileCalls[0].dir, path(QStringLiteral("box.quorvel3")));
    EXPECT_TRUE(platform.fileCalls[0].filter.contains(QStringLiteral("*.quorvel3")));
}

// Display units.

struct UnitsCase
{
    const char *what;
    const char *setting;
    const char *name;
    // unitsScale() is the inverse of this. For millimetres 72 / 25.4 is about 2.835 points, so the
    // scale is about 0.353 millimetres to a point.
    double pointsPerUnit;
    int precision;
};

void PrintTo(const UnitsCase &c, std::ostream *out) { *out << c.what; }

class UnitsTest : public ControllerTest, public ::testing::WithParamInterface<UnitsCase>
{
};

// An unknown stored name no longer stops the start: it gives points, as the settings show it.
TEST_P(UnitsTest, theDisplayUnitFollowsTheSetting)
{
    const UnitsCase &c = GetParam();
    // Starting from points gives each case the same known state, so the spy sees just the change
    // under test. Cases that end in points again, by name or because the name is unknown, must
    // send no signal.
    Application::applyUnits(QStringLiteral("pt"));
    QSignalSpy changed(controller.get(), &AppController::unitsChanged);

    EXPECT_EQ(qv::test::errorOf([&] { Application::applyUnits(QString::fromUtf8(c.setting)); }),
        "no error");
    EXPECT_EQ(controller->unitsName(), QString::fromLatin1(c.name));
    EXPECT_DOUBLE_EQ(controller->unitsScale(), 1.0 / c.pointsPerUnit);
    EXPECT_EQ(controller->unitsPrecision(), c.precision);
    EXPECT_EQ(changed.count(), std::string(c.name) == "pt" ? 0 : 1);
}

// The last two cases lead to points by the same road: "furlongs" is no unit, and "MM" is not "mm",
// because the names are compared with their case.
INSTANTIATE_TEST_SUITE_P(Names, UnitsTest,
    ::testing::Values(UnitsCase { "points", "points", "pt", 1.0, 2 },
        UnitsCase { "mm", "mm", "mm", 72.0 / 25.4, 2 },
        UnitsCase { "centimeters", "centimeters", "cm", 72.0 / 2.54, 3 },
        UnitsCase { "inches", "inches", "in", 72.0, 3 },
        UnitsCase { "unknown_gives_points", "furlongs", "pt", 1.0, 2 },
        UnitsCase { "wrong_case_gives_points", "MM", "pt", 1.0, 2 }),
    qv::test::NameFromWhat());

// What the controller offers QML.

TEST_F(ControllerTest, theSystemFolderIsTheLogFolder)
{
    const QUrl url = controller->systemFolderUrl();
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_EQ(url.toLocalFile(), aux::tempFolder() + QStringLiteral("/Quorvel"));
    EXPECT_EQ(controller->sideImagesFolderUrl().toLocalFile(), aux::sideImagesFolder());
    EXPECT_EQ(controller->extensionsFolderUrl().toLocalFile(), aux::extensionsFolder());
    EXPECT_EQ(controller->onlineGeneratorUrl().scheme(), QStringLiteral("https"));
    EXPECT_FALSE(controller->onlineGeneratorUrl().path().endsWith(QLatin1Char('/')));
}

TEST_F(ControllerTest, fixedDefaults)
{
    EXPECT_EQ(controller->defaultSideTintColor(), QStringLiteral("#fde5bd"));
    // The default passes through a float, and the nearest float to 4.535 is about 4.53499985. The
    // next check makes sure that the two values differ, so a comparison with the plain double
    // 4.535 would fail.
    EXPECT_EQ(controller->defaultPaperThickness(), double(4.535f));
    EXPECT_NE(controller->defaultPaperThickness(), 4.535);
    EXPECT_EQ(controller->translationEditorUrl(),
        QStringLiteral("qrc:/qml-translation/TranslationEditor/TranslationEditor.qml"));
    // QML reads the property and C++ calls the getter; both have to give the same address.
    EXPECT_EQ(controller->property("translationEditorUrl").toString(),
        controller->translationEditorUrl());
}

struct SideImageCase
{
    const char *what;
    QStringList files;
    const char *expected;
};

void PrintTo(const SideImageCase &c, std::ostream *out) { *out << c.what; }

class DefaultSideImageTest : public ControllerTest,
                             public ::testing::WithParamInterface<SideImageCase>
{
};

TEST_P(DefaultSideImageTest, prefersEFluteThenTheFirstImage)
{
    const SideImageCase &c = GetParam();
    const QString folder = aux::sideImagesFolder();
    // The side image folder belongs to the application and not to this test, so it is emptied
    // before and removed after. A leftover picture would change both the default and the count.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString &file : c.files)
        qv::test::writeAll(folder + QLatin1Char('/') + file, QByteArray("x"));

    // E-Flute.png wins although B-Flute.png comes before it by name. Without it the first by name
    // is taken: Brown.png, even though kraft.jpg was written first. An empty folder gives an empty
    // name. The files hold a single "x", so the choice cannot depend on their content.
    EXPECT_EQ(controller->defaultSideImage(), QString::fromUtf8(c.expected));
    EXPECT_EQ(controller->sideImages().value(0), QString()) << "the first entry is no image";
    // The list is one longer than the folder's content because of the empty entry at its head, so
    // the empty folder still gives a list of one.
    EXPECT_EQ(controller->sideImages().size(), int(c.files.size()) + 1);
    QDir(folder).removeRecursively();
}

INSTANTIATE_TEST_SUITE_P(Folders, DefaultSideImageTest,
    ::testing::Values(
        SideImageCase { "e_flute_present", { "B-Flute.png", "E-Flute.png" }, "E-Flute.png" },
        SideImageCase { "first_by_name", { "kraft.jpg", "Brown.png" }, "Brown.png" },
        SideImageCase { "empty_folder", {}, "" }),
    qv::test::NameFromWhat());

struct LengthCase
{
    const char *what;
    toolbox::paper::universal_t length;
    double points;
};

void PrintTo(const LengthCase &c, std::ostream *out) { *out << c.what; }

class LengthToPointsTest : public ControllerTest, public ::testing::WithParamInterface<LengthCase>
{
};

TEST_P(LengthToPointsTest, convertsThroughTheUnitTable)
{
    const LengthCase &c = GetParam();
    const double points = controller->lengthToPoints(c.length);
    // NaN is not equal to itself and fails a comparison by distance, so the empty length needs its
    // own check.
    if (std::isnan(c.points))
        EXPECT_TRUE(std::isnan(points)) << points;
    else
        EXPECT_NEAR(points, c.points, 1e-9);
}

using toolbox::paper::universal_t;
namespace units = toolbox::physical::units;

// Points are the 72nd part of an inch: 2 inches give 2 * 72 = 144, and 1 cm gives 72 / 2.54, about
// 28.35, the same as 10 mm. A length that was never set has no number of points and gives NaN, not
// zero.
INSTANTIATE_TEST_SUITE_P(Lengths, LengthToPointsTest,
    ::testing::Values(LengthCase { "two_inches", universal_t(2, units::Inches), 144.0 },
        LengthCase { "points_slot", universal_t(4.535L, units::Points), double(4.535L) },
        LengthCase { "one_cm", universal_t(1, units::Centimeters), 72.0 / 2.54 },
        LengthCase { "ten_mm", universal_t(10, units::Millimeters), 72.0 / 2.54 },
        LengthCase { "empty", universal_t(), std::nan("") }),
    qv::test::NameFromWhat());

TEST_F(ControllerTest, aSuccessfulResultShowsNothing)
{
    qv::test::reportedEvents().clear();
    aux::Result ok;
    controller->reportError(&ok);
    // A null result counts as nothing to report, just like a successful one, so a caller need not
    // test the pointer first.
    controller->reportError(nullptr);
    EXPECT_TRUE(qv::test::reportedEvents().empty());

    // Of the result's three strings the event carries the middle one, as message and as details
    // alike. The title and the link do not appear in either.
    aux::Result failed(3, QStringLiteral("Title"), QStringLiteral("The link is down"),
        QStringLiteral("https://example.com"));
    controller->reportError(&failed);
    ASSERT_EQ(qv::test::reportedEvents().size(), 1u);
    const toolbox::error::event &event = qv::test::reportedEvents().front();
    EXPECT_EQ(event.flags, 9);
    EXPECT_EQ(event.message, "The link is down");
    EXPECT_EQ(event.details, "The link is down");
    EXPECT_EQ(event.location, "void AppController::reportError(aux::Result *)");
}

TEST_F(ControllerTest, aTransactionIsOneUndoStep)
{
    pullSample(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));
    const auto element = elementAt(0);
    const QString before = element->get_name();
    QJSEngine engine;
    // An object without a parent that is handed to newQObject() would otherwise belong to the
    // JavaScript engine, which could delete it while the shared pointer still owns it.
    QQmlEngine::setObjectOwnership(element.get(), QQmlEngine::CppOwnership);
    engine.globalObject().setProperty(QStringLiteral("element"), engine.newQObject(element.get()));
    const int steps = controller->undoStack()->count();

    // The parentheses make evaluate() return the function without running it, so transaction() is
    // the one that calls it. The script throws after both changes, and they must still end up in
    // one complete undo step, leaving no transaction half open.
    controller->transaction(QStringLiteral("Change Paper Type"),
        engine.evaluate(QStringLiteral(
            "(function() { element.name = 'Renamed'; element.visible = false; throw 1; })")));
    EXPECT_EQ(element->get_name(), QStringLiteral("Renamed"));
    EXPECT_FALSE(element->get_visible());
    ASSERT_EQ(controller->undoStack()->count(), steps + 1);
    // Steps are numbered from zero, so the new one sits at the index equal to the former count.
    EXPECT_EQ(controller->undoStack()->text(steps), QStringLiteral("Change Paper Type"));
    controller->undoStack()->undo();
    EXPECT_EQ(element->get_name(), before);
    EXPECT_TRUE(element->get_visible());
}

TEST_F(ControllerTest, theViewTogglesFlipAndAskForAFrame)
{
    std::vector<std::string> subjects;
    QObject context;
    MessageDispatcher::instance()->registerListener(
        &context, [&subjects](const QString &subject, void *, const QVariant &) {
            subjects.push_back(subject.toStdString());
        });
    QObject *scene = controller->model()->sceneParams();
    // The starting values are read and not assumed, so the test holds whatever the defaults are
    // and checks the flip itself.
    const bool xray = scene->property("schematicMode").toBool();
    const bool edges = scene->property("showDieline3D").toBool();
    const int steps = controller->undoStack()->count();

    controller->toggleSchematicMode();
    controller->toggleShowDieline3D();
    EXPECT_EQ(scene->property("schematicMode").toBool(), !xray);
    EXPECT_EQ(scene->property("showDieline3D").toBool(), !edges);
    // The view modes are not part of the project's history: toggling them adds no undo step and so
    // does not make a clean project look modified.
    EXPECT_EQ(controller->undoStack()->count(), steps);
    // Each toggle sends its own request for a new frame, and nothing else is sent in between.
    EXPECT_EQ(
        subjects, (std::vector<std::string> { Quorvel::kPreviewUdate, Quorvel::kPreviewUdate }));
}

TEST_F(ControllerTest, aChosenLanguageIsStoredForTheNextStart)
{
    qv::test::FakePlatformUi platform;
    controller->onActivateTranslation(QStringLiteral("Русский"));
    EXPECT_EQ(app::settings()->get(QStringLiteral("Language"), QString()).toString(),
        QStringLiteral("Русский"));
    EXPECT_TRUE(platform.boxes.empty()) << "no window, no box";
    // The settings outlast this block of checks, so the chosen language is taken out again to keep
    // it from being read later.
    app::settings()->removeValue(QStringLiteral("Language"));

    QSignalSpy editor(controller.get(), &AppController::menuHelpLanguageEditTranslations);
    controller->showTranslationEditor();
    EXPECT_EQ(editor.count(), 1);
}

// With a window, the box and the project dialogs belong to it.
TEST_F(ControllerTest, theWindowShowsTheLanguageBoxAndTheProjectDialogs)
{
    qv::test::FakePlatformUi platform;
    platform.boxAnswers = { 1000 };
    platform.fileAnswers = { QString(), QString() };
    MainWindow *window = controller->mainWindow().get();
    // The page is built before the language changes, since the box is expected to belong to this
    // window. The previous test covers the same call without a window and expects no box.
    window->buildQmlPage();

    controller->onActivateTranslation(QStringLiteral("English"));
    ASSERT_EQ(platform.boxes.size(), 1u);
    const auto &call = platform.boxes.front();
    EXPECT_TRUE(call.windowModal);
    EXPECT_EQ(call.parent, window);
    EXPECT_EQ(call.box.text, QStringLiteral("Language Changed"));
    EXPECT_EQ(call.box.informativeText,
        QStringLiteral("Please restart Quorvel to activate the new language"));
    // The box is modal to its window and may close after the call has returned. Waiting for the
    // count to reach zero keeps the platform double from going away with a box still open.
    QTRY_COMPARE_WITH_TIMEOUT(platform.openBoxes, 0, qv::test::kPatienceMs);
    app::settings()->removeValue(QStringLiteral("Language"));

    EXPECT_EQ(controller->askForProjectSavingName(), QString());
    EXPECT_EQ(controller->askForProjectLoadingName(), QString());
    ASSERT_EQ(platform.fileCalls.size(), 2u);
    EXPECT_EQ(platform.fileCalls[0].parent, window);
    EXPECT_EQ(platform.fileCalls[1].parent, window);
}

TEST_F(ControllerTest, aboutShowsTheVersionAsABeta)
{
    // The version belongs to the whole application object, so it is remembered here and put back
    // at the end. The shown text adds "(beta)" to it, while the number itself stays as set.
    const QString version = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("3.4.4"));
    AboutPresenter *about = controller->about().get();
    EXPECT_EQ(controller->property("about").value<QObject *>(), about);
    EXPECT_EQ(about->property("version").toString(), QStringLiteral("3.4.4 (beta)"));
    EXPECT_TRUE(about->property("betaVersion").toBool());
    EXPECT_EQ(about->property("year").toInt(), 2025);
    QCoreApplication::setApplicationVersion(version);
}

TEST_F(ControllerTest, shutdownWritesThePaperPresetsWhenTheyWereMade)
{
    QFile::remove(PaperTypes::Manager::userFilePath());
    // The controller makes the preset manager when paperTypes() is first called. Here nobody has
    // called it, so shutdown() has no list to write and must not create a file by asking for one.
    controller->shutdown();
    EXPECT_FALSE(QFileInfo::exists(PaperTypes::Manager::userFilePath()))
        << "never made, never written";

    PaperTypes::Manager *presets = controller->paperTypes().get();
    const int row = presets->makeNew();
    presets->setData(
        presets->index(row), QStringLiteral("Shutdown Board"), PaperTypes::Manager::NameRole);
    controller->shutdown();
    // Comparing the whole list in the file with the one in memory covers the built-in entries as
    // well as the renamed new row.
    EXPECT_EQ(PaperTypes::Manager::loadTypes(), presets->items());
    QFile::remove(PaperTypes::Manager::userFilePath());
}

TEST_F(ControllerTest, paperPresetsStartAsTheUserSavedThem)
{
    const QVariantList saved { QVariantMap {
        { QStringLiteral("name"), QStringLiteral("Kept Board") },
        { QStringLiteral("thickness"), 7.5 }, { QStringLiteral("image"), QString() },
        { QStringLiteral("tint"), QColor(Qt::white) }, { QStringLiteral("flute"), 0 } } };
    // The file has to be written before the first call of paperTypes(), because the manager takes
    // its list from it when it is made. Written later, the preset would not be in the row count
    // below.
    PaperTypes::Manager::saveTypes(saved);
    PaperTypes::Manager *presets = controller->paperTypes().get();
    ASSERT_EQ(presets->rowCount(), 1);
    EXPECT_EQ(
        presets->item(0).value(QStringLiteral("name")).toString(), QStringLiteral("Kept Board"));
    // Written back unchanged: the user's list is never emptied by a start and an exit.
    controller->shutdown();
    EXPECT_EQ(PaperTypes::Manager::loadTypes(), presets->items());
    QFile::remove(PaperTypes::Manager::userFilePath());
}

TEST_F(ControllerTest, paperPresetsWithoutAUserFileAreTheBuiltInOnes)
{
    QFile::remove(PaperTypes::Manager::userFilePath());
    EXPECT_EQ(controller->paperTypes()->rowCount(), PaperTypes::Manager::readBuiltIn().size());
    // The comparison above would also hold if both lists were empty, so this makes sure that there
    // really are built-in presets.
    EXPECT_GT(controller->paperTypes()->rowCount(), 1);
}

TEST_F(ControllerTest, theFreeAccessorsReachTheController)
{
    // Code without a controller at hand uses the free functions, and QML uses the properties. All
    // of them must lead to the same objects; with a second undo stack or settings object, changes
    // made through one would be missed by the other.
    EXPECT_EQ(app::undoStack(), controller->undoStack());
    EXPECT_EQ(app::settings(), controller->settings());
    EXPECT_EQ(controller->property("undoStack").value<QObject *>(), controller->undoStack().data());
    EXPECT_EQ(controller->property("document").value<QObject *>(), controller->document().get());
    EXPECT_EQ(controller->property("model").value<QObject *>(), controller->model());
    EXPECT_EQ(
        controller->property("paperTypes").value<QObject *>(), controller->paperTypes().get());
}

} // namespace
