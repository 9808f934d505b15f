// The pull and push popups of the main window and dielines-sync.js, driven with the mouse on
// the whole page: samples, files through the dialog seam, a connected Illustrator, and the
// identifiers the script builds and reads.

#include "app/common/Settings.h"
#include "app/dieline/DielineId.h"
#include "app/dieline/DielineManager.h"
#include "app/model/Camera.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/QuorvelElementMeta.h"
#include "app/model/SceneParams.h"
#include "app/shell/controller/AppController.h"
#include "qmlui/WrapAtSeparators.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/plugin/FakeIllustrator.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/support/Patience.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <map>

namespace {

using app::dieline::eDirection;
using app::dieline::eProviderType;
using qv::test::FakePlatformUi;
using qv::test::itemNamed;

// Compared for equality with the savedUri that the pizza box button leaves on the element, so its
// spelling, with the spaces left unencoded, has to match what that button sends.
const QString kPizzaBox = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");

// Fixture for tests that work the popups as a user would: each test calls load() itself, so fakes
// such as FakePlatformUi can be set up before the page exists. A typical test goes through
// openPopup(), choose() and waitUntilIdle(), then checks the elements, the undo stack and the last
// source kept in the element's meta.
class DielinePopups : public qv::test::MainWindowPage
{
protected:
    void SetUp() override
    {
        // The base goes first, since the settings used just below belong to it.
        qv::test::MainWindowPage::SetUp();
        // The link server of this test's dieline manager, on a port of its own.
        port = qv::test::freePort();
        // Set before any test calls load(), because the link server starts with the dieline
        // manager and takes its port from then on. A fixed port would let two test runs on one
        // machine meet. The sync writes the value out at once for whoever reads the settings file
        // next.
        settings->set(QStringLiteral("NetworkPort3"), port);
        toolbox::qt::files::SettingsFile::open()->sync();
    }

    void TearDown() override
    {
        // The peer is released after the base, not before it: a peer told to hold its connection
        // ends when the server side goes. In tests that made no peer, the reset is a no-op on a
        // null pointer.
        qv::test::MainWindowPage::TearDown();
        // The link server is gone: a peer holding its connection ends.
        peer.reset();
    }

    // An item of the window, popups included.
    QQuickItem *anywhere(const QString &name)
    {
        // Searching from the window's content item reaches the popups' layer as well as the page.
        // A name that is not there gives nullptr, which the test with the Illustrator that quits
        // relies on.
        return itemNamed(page().widget().quickWindow()->contentItem(), name);
    }

    // Found through its child, the preview panel. It serves as the scope object in script(), so
    // bare names such as operations resolve as they do in the panel's own code.
    QQuickItem *rightPanel() { return item(QStringLiteral("previewPanel"))->parentItem(); }

    // Runs JavaScript where the right panel runs it, with dielines-sync.js as DielinesSync.
    QVariant script(const QString &code)
    {
        // The context of RightPanel.qml itself, which its own items share.
        QQmlExpression expression(
            qmlContext(item(QStringLiteral("previewPanel"))), rightPanel(), code);
        // An expression that throws gives an invalid QVariant, which toInt() reads as 0 and
        // toString() as an empty text. The expectation below is therefore what makes a broken
        // script visible, not the value returned.
        const QVariant result = expression.evaluate();
        EXPECT_FALSE(expression.hasError()) << expression.error().toString().toStdString();
        return result;
    }

    // Clicks the button (receive or send) and waits until its popup is open.
    QObject *openPopup(const char *button, const char *popupName, bool right = false)
    {
        // The name is looked up again after the click, so an old popup still waiting for its
        // deletion has to be gone first, or it would be taken for the new one.
        const QString name = QString::fromLatin1(popupName);
        // The popup closed last is destroyed on a later turn of the event loop.
        EXPECT_TRUE(
            qv::test::waitUntil([&] { return find(name) == nullptr; }, qv::test::kPatienceMs));
        // The mouse button matters: with a last source that can be pulled, a left click on the
        // receive button pulls at once and opens no popup, while a right click opens the list even
        // then.
        page().click(
            centreOf(item(QString::fromLatin1(button))), right ? Qt::RightButton : Qt::LeftButton);
        // A QPointer, because the popup can be destroyed while the event loop runs in the wait
        // below. It then turns null, the condition stays false, and the caller gets nullptr
        // instead of a dangling pointer.
        QPointer<QObject> popup = waitFor(name);
        if (popup) {
            // The opened property turns true once the enter transition has ended. Before that the
            // buttons may still be moving, and a click aimed at their centre could miss.
            EXPECT_TRUE(
                qv::test::waitUntil([popup] { return popup && popup->property("opened").toBool(); },
                    qv::test::kPatienceMs));
        }
        return popup;
    }

    void choose(const char *name)
    {
        // The ASSERT macros return from this helper alone. After a missing or hidden button the
        // calling test is marked as failed but goes on to its next step, so later failures in the
        // same test may be mere consequences.
        QQuickItem *button = anywhere(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisible()) << name;
        page().click(centreOf(button));
    }

    bool waitForElements(int count)
    {
        return qv::test::waitUntil([&] { return elementCount() == count; }, qv::test::kPatienceMs);
    }

    bool waitUntilIdle()
    {
        // An empty list says that the operations have ended, not that they went well: failed and
        // cancelled pulls pass here too. Tests therefore check elements, files and reported errors
        // on their own.
        return qv::test::waitUntil(
            [&] { return script(QStringLiteral("operations.length")).toInt() == 0; },
            qv::test::kPatienceMs);
    }

    QObject *selected() { return controller->selectedElement(); }

    // Runs statements where the right panel runs its script; `return` gives the value.
    QVariant run(const QString &statements)
    {
        // A QQmlExpression yields the value of an expression, so the statements are wrapped in a
        // function that is called on the spot; their variables stay local to it. The text goes in
        // with a single arg() call, so percent signs inside it, as in an encoded path, are not
        // taken for markers.
        return script(QStringLiteral("(function () { %1 })()").arg(statements));
    }

    // Whether the `count`th box shown says that the package was written to `package`, named
    // whole in its quotation marks.
    ::testing::AssertionResult packageWrittenSaid(
        FakePlatformUi &platform, size_t count, const QString &package)
    {
        // The box is answered from the event loop: the test does not end before.
        if (!qv::test::waitUntil(
                [&] { return platform.boxes.size() >= count && platform.openBoxes == 0; },
                qv::test::kPatienceMs))
            return ::testing::AssertionFailure() << "no box said it";
        // The count starts at 1, the list at 0: a count of 2 reads boxes[1]. The wait above
        // guarantees that this entry exists.
        const ui::sMessageBox &box = platform.boxes[count - 1].box;
        // Title, text and informative text are joined, so the check does not depend on which of
        // the three carries the words or the path.
        const QString said = box.title + '|' + box.text + '|' + box.informativeText;
        // The path is compared in the form quotedPath() gives it, the one meant for display, since
        // the raw path need not appear letter for letter in the message.
        if (!said.contains(QStringLiteral("File package written"))
            || !said.contains(ui::quotedPath(package)))
            return ::testing::AssertionFailure() << said.toStdString();
        return ::testing::AssertionSuccess();
    }

    QString friendlyName(const QString &uri)
    {
        // The identifier goes in as a quoted JavaScript literal, so quotes and backslashes in it,
        // as in a Windows path, reach the script unchanged.
        return script(QStringLiteral("DielinesSync.api.friendlyName(%1)").arg(quoted(uri)))
            .toString();
    }

    static QString quoted(const QString &text)
    {
        // Makes a JavaScript string literal by way of JSON: the text is put into an array, because
        // a JSON document holds an array or an object at its top, and the two brackets are cut off
        // again. A text a"b becomes ["a\"b"] and then "a\"b", with its own quotation marks kept.
        return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1);
    }

    // Whether a visible item under `item` (the popups' layer included) shows `text`.
    static bool textShown(QQuickItem *item, const QString &text)
    {
        // A hidden item ends the search of its whole branch, which is right because the children
        // of a hidden item are not visible either. Without this, a tooltip that exists but is not
        // showing would count as shown.
        if (!item->isVisible())
            return false;
        // The whole text has to match, not a part of it. Items without a text property give an
        // empty string here.
        if (item->property("text").toString() == text)
            return true;
        for (QQuickItem *child : item->childItems()) {
            if (textShown(child, text))
                return true;
        }
        return false;
    }

    // Stays 0 until SetUp() has picked a free one. A scripted peer has to be given this same
    // number to reach the link server.
    quint16 port = 0;
    // Filled by the test with the plug-in of another version. It is a member rather than a local
    // of that test so that it outlives the page and is released in TearDown().
    std::unique_ptr<qv::test::ScriptedPeer> peer;

    QRect previewArea()
    {
        // The rectangle is in scene coordinates, the ones used to compare grabbed pictures of the
        // page. With 60 cut from each side, a panel of 400 by 300 leaves 280 by 180; a panel of
        // 120 or less in one direction would leave nothing to compare.
        QQuickItem *preview = item(QStringLiteral("previewPanel"));
        const QPointF topLeft = preview->mapToScene(QPointF(0, 0));
        // Leave out the buttons along the edges.
        return QRect(topLeft.toPoint(), QSize(int(preview->width()), int(preview->height())))
            .adjusted(60, 60, -60, -60);
    }
};

// Where the document camera looks from: centre and distance, in centimetres.
QVector<float> cameraPlace(AppController &controller)
{
    // Copied out of the model, so the values returned stay as they were when the camera moves
    // later. Callers compare them with == and no tolerance: equal means that the camera was not
    // moved at all.
    const app::model::sCameraInfo info = *controller.document()
                                              ->model()
                                              ->submodel<app::model::SceneParams>("sceneParams")
                                              ->submodel<app::model::Camera>("camera")
                                              ->cameraInfo();
    return { info.centerX, info.centerY, info.centerZ, info.distance };
}

// The camera's place and the picture of the empty page are taken before the pull, since both serve
// as the baseline for what the pull changes.
TEST_F(DielinePopups, pizzaBoxMakesOneSelectedElementShownInThePreviewThatOneUndoRemoves)
{
    load();
    const QVector<float> startingPlace = cameraPlace(*controller);
    const QImage before = page().grab(QStringLiteral("empty"));
    QObject *popup = openPopup("receiveButton", "pullPopup");
    ASSERT_NE(popup, nullptr);
    // With no application connected, the heading says so and the button to connect one is offered.
    // There is no last used entry either, as nothing has been pulled yet.
    EXPECT_EQ(anywhere(QStringLiteral("connectionsLabel"))->property("text").toString(),
        QStringLiteral("Connected applications - not found"));
    EXPECT_TRUE(anywhere(QStringLiteral("connectButton"))->isVisible());
    EXPECT_FALSE(anywhere(QStringLiteral("lastUsedButton"))->isVisible());
    page().grab(QStringLiteral("pull-popup"));

    choose("pizzaBoxButton");
    ASSERT_TRUE(waitForElements(1));
    ASSERT_TRUE(waitUntilIdle());
    const auto element = elementAt(0);
    EXPECT_EQ(selected(), element.get());
    EXPECT_EQ(element->get_savedUri(), kPizzaBox);
    // A sample is recorded as the origin of the dieline in savedUri but not as the last source.
    // The receive button would therefore open the popup again instead of pulling the sample a
    // second time.
    EXPECT_EQ(element->meta()->lastUri(), QString());
    EXPECT_EQ(element->meta()->currentOperation(), nullptr);
    EXPECT_EQ(leftIndex(), 1) << "the scene panel shows the new element";

    QImage after;
    // The view may be drawn some frames after the operation has ended, so each round grabs a new
    // picture. More than 2000 differing pixels inside the preview are asked for, which a small
    // change would not reach.
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            after = page().grab(QStringLiteral("pizza-box"));
            return qv::test::differingPixels(before, after, 0, previewArea()) > 2000;
        },
        qv::test::kPatienceMs))
        << "the box is not in the preview";
    // The new dieline is framed: fitting again moves the camera no more.
    QVector<float> framed;
    // The assignment inside the condition keeps the last place read, so framed holds the first one
    // seen that differs from the start.
    EXPECT_TRUE(
        qv::test::waitUntil([&] { return (framed = cameraPlace(*controller)) != startingPlace; },
            qv::test::kPatienceMs));
    QQuickItem *preview = item(QStringLiteral("previewPanel"));
    // Fits the view with the panel's own aspect ratio. If the pull had placed the camera in some
    // other way, this call would move it and the comparison below would fail.
    controller->zoomCameraToScene(float(preview->width() / preview->height()));
    EXPECT_EQ(cameraPlace(*controller), framed);

    // One undo has to be enough: making the element and filling it with the dieline form a single
    // step.
    controller->undoStack()->undo();
    EXPECT_EQ(elementCount(), 0);
}

// Follows one element through four transfers by dialog or memory: the last source or target is
// replaced by each of them, and the popups are checked against it in between. The order of the
// steps is therefore part of the test.
TEST_F(DielinePopups, jsonFileThroughTheDialogThenPushesToEpsAndJsonOfferTheLastTarget)
{
    FakePlatformUi platform;
    load();
    // A name with every character an identifier must escape.
    const QString source = folder.filePath(QStringLiteral("box #1 ?50% \u00e9.json"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/samples/30x30 Pizza Box.json"), source));
    // Dialog answers form a queue and are used in turn, so an answer has to be in place before the
    // click that opens its dialog.
    platform.fileAnswers.push_back(source);

    openPopup("receiveButton", "pullPopup");
    choose("jsonFileButton");
    ASSERT_TRUE(waitForElements(1));
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(platform.fileCalls.size(), 1u);
    EXPECT_EQ(platform.fileCalls[0].kind, QStringLiteral("open"));
    EXPECT_EQ(platform.fileCalls[0].title, QStringLiteral("Select JSON file"));
    const auto element = elementAt(0);
    EXPECT_EQ(selected(), element.get());
    // The element is named after the file without its extension, with the special characters
    // decoded again.
    EXPECT_EQ(element->get_name(), QStringLiteral("box #1 ?50% \u00e9"));
    const QString pulledFrom = element->meta()->lastUri();
    // Checked by decoding the identifier instead of comparing its text, so what counts is that it
    // leads back to the very same path.
    EXPECT_EQ(app::dieline::dielineIdToPath(app::dieline::DielineId(pulledFrom)), source);
    // Unlike a sample, a file is recorded in both places: as the origin of the dieline and as the
    // source to pull from again.
    EXPECT_EQ(element->get_savedUri(), pulledFrom);
    EXPECT_EQ(friendlyName(pulledFrom), QStringLiteral("box #1 ?50% \u00e9.json (JSON file)"));

    // The receive button pulls from the last source again at once.
    const int steps = controller->undoStack()->count();
    // This click does not go through openPopup(), which waits for the old popup to go. Without the
    // wait here, the check further down that no popup has opened could find the earlier one.
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return find(QStringLiteral("pullPopup")) == nullptr; }, qv::test::kPatienceMs));
    page().click(centreOf(item(QStringLiteral("receiveButton"))));
    // A pull into the selected element adds exactly one undo step. That shows it took place at
    // all, since the element count and the last source stay the same.
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return controller->undoStack()->count() == steps + 1; }, qv::test::kPatienceMs));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(find(QStringLiteral("pullPopup")), nullptr);
    EXPECT_EQ(elementCount(), 1);
    EXPECT_EQ(platform.fileCalls.size(), 1u);
    EXPECT_EQ(element->meta()->lastUri(), pulledFrom);

    // The push popup offers the source as the last target until something else is pushed.
    const QString eps = folder.filePath(QStringLiteral("out #2 ?%.eps"));
    platform.fileAnswers.push_back(eps);
    openPopup("sendButton", "pushPopup");
    EXPECT_TRUE(anywhere(QStringLiteral("lastUsedButton"))->isVisible());
    page().grab(QStringLiteral("push-popup"));
    choose("epsFileButton");
    ASSERT_TRUE(waitUntilIdle());
    ASSERT_EQ(platform.fileCalls.size(), 2u);
    EXPECT_EQ(platform.fileCalls[1].kind, QStringLiteral("save"));
    EXPECT_EQ(platform.fileCalls[1].title, QStringLiteral("Select EPS file"));
    // On failure the folder's contents are printed, which shows whether the file was written under
    // another name.
    ASSERT_TRUE(QFileInfo::exists(eps)) << QDir(folder.path()).entryList().join(", ").toStdString();
    QFile epsFile(eps);
    ASSERT_TRUE(epsFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(epsFile.readAll().startsWith("%!PS-Adobe-3.0 EPSF-3.0"));

    // An EPS file is no source: the receive button asks for one, and the pull popup does not
    // offer the file it cannot read.
    const int beforeReceive = controller->undoStack()->count();
    QObject *pull = openPopup("receiveButton", "pullPopup");
    ASSERT_NE(pull, nullptr);
    EXPECT_FALSE(anywhere(QStringLiteral("lastUsedButton"))->isVisible());
    // Closed without a choice: opening the popup and leaving it must not add an undo step. It also
    // has to be out of the way before the send button is clicked.
    QMetaObject::invokeMethod(pull, "close");
    EXPECT_EQ(controller->undoStack()->count(), beforeReceive);
    // The first seven characters are the whole prefix, so this tells the kind of the last target
    // without fixing how the rest is encoded. Opening the pull popup has not cleared it.
    EXPECT_EQ(element->meta()->lastUri().left(7), QStringLiteral("eps:///"));

    const QString json = folder.filePath(QStringLiteral("out #3.json"));
    platform.fileAnswers.push_back(json);
    openPopup("sendButton", "pushPopup");
    EXPECT_EQ(anywhere(QStringLiteral("lastUsedButton"))->property("text").toString(),
        QStringLiteral("out #2 ?%.eps (EPS file)"));
    choose("jsonFileButton");
    ASSERT_TRUE(waitUntilIdle());
    QFile jsonFile(json);
    ASSERT_TRUE(jsonFile.open(QIODevice::ReadOnly));
    QJsonParseError error;
    const QJsonDocument written = QJsonDocument::fromJson(jsonFile.readAll(), &error);
    // Parsing the file shows that it was written to its end, which its mere existence would not.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(written.isObject());

    QObject *popup = openPopup("sendButton", "pushPopup");
    QQuickItem *last = anywhere(QStringLiteral("lastUsedButton"));
    ASSERT_TRUE(last->isVisible());
    EXPECT_EQ(last->property("text").toString(), QStringLiteral("out #3.json (JSON file)"));
    page().grab(QStringLiteral("last-used-target"));
    // Sent there again at once, no dialog.
    ASSERT_TRUE(jsonFile.remove());
    choose("lastUsedButton");
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(QFileInfo::exists(json));
    // Three dialogs in total: one to open the JSON source, one to save the EPS file and one to
    // save the JSON file. Sending to the last target added none.
    EXPECT_EQ(platform.fileCalls.size(), 3u);
    (void)popup;
}

TEST_F(DielinePopups, filePackagePushedAndPulledBackThroughTheFolderDialog)
{
    FakePlatformUi platform;
    load();
    const auto element = pullSample(kPizzaBox);
    ASSERT_TRUE(element);
    // Renamed before the push, because the name of the element decides the name of the package
    // folder.
    element->set_name(QStringLiteral("Box #1 50% \u00e9"));
    controller->setSelectedElement(element.get());
    // The package goes into a folder named after the dieline inside the chosen one.
    const QString package = folder.filePath(QStringLiteral("Box #1 50% \u00e9"));
    // Two answers for two dialogs that mean different things: the push is given the folder that is
    // to contain the package, the pull is given the package folder itself.
    platform.fileAnswers.push_back(folder.path());
    platform.fileAnswers.push_back(package);
    // A single answer is queued, for the box that the push shows; the pull is expected to show
    // none.
    platform.boxAnswers.push_back(1000);

    openPopup("sendButton", "pushPopup");
    choose("filePackageButton");
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(QFileInfo::exists(package + QStringLiteral("/layout.svg")));
    const QString pushedTo = element->meta()->lastUri();
    EXPECT_EQ(friendlyName(pushedTo), QStringLiteral("Box #1 50% \u00e9 (File Package)"));
    ASSERT_TRUE(packageWrittenSaid(platform, 1, package));

    // The selected element takes the package's dieline: no new element, one more undo step.
    const int steps = controller->undoStack()->count();
    // Opened with the right button, since the package just sent is now the last source and a left
    // click would pull it without showing the list or the folder dialog.
    openPopup("receiveButton", "pullPopup", true);
    choose("filePackageButton");
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(elementCount(), 1);
    EXPECT_EQ(controller->undoStack()->count(), steps + 1);
    EXPECT_EQ(element->meta()->lastUri(), pushedTo);
    EXPECT_EQ(element->get_savedUri(), pushedTo);
    // The folder dialog came up once for the push and once for the pull, with the same kind and
    // title.
    ASSERT_EQ(platform.fileCalls.size(), 2u);
    for (const auto &call : platform.fileCalls) {
        EXPECT_EQ(call.kind, QStringLiteral("folder"));
        EXPECT_EQ(call.title, QStringLiteral("Select Package Folder"));
    }
    EXPECT_EQ(QDir::cleanPath(platform.fileCalls[1].dir), package) << "the package is offered";
    EXPECT_EQ(platform.boxes.size(), 1u) << "a pull says nothing when it went well";
}

// What the user keeps in the chosen folder stays as it was, and so does a package sent
// there before: each push makes a folder of its own and says where. The second Send offers the
// folder the first package went into, so accepted as offered its package goes beside the
// first, not inside it.
TEST_F(DielinePopups, filePackageReplacesNoFileOfTheChosenFolder)
{
    FakePlatformUi platform;
    load();
    const auto element = pullSample(kPizzaBox);
    ASSERT_TRUE(element);
    controller->setSelectedElement(element.get());
    const QString name = element->get_name();
    ASSERT_FALSE(name.isEmpty());
    // Both names also occur among the files of a package, as the loop below checks. A package
    // written straight into the chosen folder would overwrite them, and the comparison of their
    // bytes would show it.
    const std::map<QString, QByteArray> users = { { QStringLiteral("readme.txt"), "my notes" },
        { QStringLiteral("layout.svg"), "<svg>my own drawing</svg>" } };
    for (const auto &[file, bytes] : users)
        qv::test::writeAll(folder.filePath(file), bytes);
    // The expected names: the first package takes the element's name as it is. The second finds
    // that folder taken and gets the same name with a 2 after it.
    const QString first = folder.filePath(name);
    const QString second = folder.filePath(name + QStringLiteral(" 2"));

    std::map<QString, QByteArray> firstPackage;
    for (const QString &package : { first, second }) {
        SCOPED_TRACE(package.toStdString());
        // The first round picks the folder, the second accepts whatever the dialog offers. That
        // second round is the one that would nest the packages if the offer were the last package
        // itself.
        platform.fileAnswers.push_back(
            package == first ? folder.path() : FakePlatformUi::kAsOffered);
        platform.boxAnswers.push_back(1000);
        openPopup("sendButton", "pushPopup");
        choose("filePackageButton");
        ASSERT_TRUE(waitUntilIdle());
        // The boxes of both rounds stay in the same list, so the second round has to look at the
        // second box.
        ASSERT_TRUE(packageWrittenSaid(platform, package == first ? 1 : 2, package));
        for (const char *file : { "layout.svg", "params.json", "readme.txt" })
            EXPECT_TRUE(QFileInfo::exists(package + '/' + file)) << file;
        // Checked in both rounds, as the second push could do harm that the first did not.
        for (const auto &[file, bytes] : users)
            EXPECT_EQ(qv::test::readAll(folder.filePath(file)).toStdString(), bytes.toStdString())
                << file.toStdString();
        // Remembered right after the first push, before the second one has had a chance to touch
        // these files. They are compared byte for byte at the end.
        if (package == first) {
            for (const QString &file : QDir(first).entryList(QDir::Files))
                firstPackage[file] = qv::test::readAll(first + '/' + file);
        }
    }
    ASSERT_EQ(platform.fileCalls.size(), 2u);
    EXPECT_EQ(QDir::cleanPath(platform.fileCalls[1].dir), folder.path())
        << "the second Send offers the folder of the first package, not the package";
    // An exact listing, so a stray file or a third folder fails as well. The expected order rests
    // on the element's name sorting before layout.svg and readme.txt.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
        QStringList({ name, name + QStringLiteral(" 2"), QStringLiteral("layout.svg"),
            QStringLiteral("readme.txt") }));
    EXPECT_EQ(QDir(first).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList())
        << "no package inside the first";
    ASSERT_FALSE(firstPackage.empty());
    for (const auto &[file, bytes] : firstPackage)
        EXPECT_EQ(qv::test::readAll(first + '/' + file).toStdString(), bytes.toStdString())
            << file.toStdString();
    // The expected identifier is built by the script's own pathToId, so this test does not repeat
    // the encoding rules. It has to point at the second package, the one sent last.
    EXPECT_EQ(element->meta()->lastUri(),
        script(QStringLiteral("DielinesSync.pathToId(\"file:///\", %1)").arg(quoted(second)))
            .toString());
    page().grab(QStringLiteral("package-sent-twice"));
}

TEST_F(DielinePopups, cancelledDialogCancelsQuietlyAndMakesNothing)
{
    FakePlatformUi platform;
    load();
    // Cleared after load(), so that the check further down sees nothing but what the cancelled
    // pull reports.
    qv::test::reportedEvents().clear();
    // An empty path is how a cancelled dialog answers.
    platform.fileAnswers.push_back(QString());
    openPopup("receiveButton", "pullPopup");
    choose("jsonFileButton");
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(elementCount(), 0);
    EXPECT_TRUE(qv::test::reportedErrors().empty()) << "a cancel is not an error";
    // The element count alone would miss an element that was made and then removed again; the
    // empty undo stack rules that out.
    EXPECT_EQ(controller->undoStack()->count(), 0);
}

TEST_F(DielinePopups, failedPullIsReportedAndForgetsTheLastSource)
{
    load();
    const auto element = pullSample(kPizzaBox);
    ASSERT_TRUE(element);
    controller->setSelectedElement(element.get());
    // A source that was good once and is gone now.
    element->meta()->setLastUri(QStringLiteral("json:///nonexistent/gone.json"));
    qv::test::reportedEvents().clear();
    page().click(centreOf(item(QStringLiteral("receiveButton"))));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(qv::test::reportedErrors().size(), 1u) << "reported once";
    // The failed source is forgotten, or each further click on the receive button would run into
    // the same error and the popup would stay out of reach of a left click.
    EXPECT_EQ(element->meta()->lastUri(), QString());
    // The failure costs the source, not the element: it is still there.
    EXPECT_EQ(elementCount(), 1);

    // Without a last source, the receive button opens the popup.
    EXPECT_NE(openPopup("receiveButton", "pullPopup"), nullptr);
}

// Identifiers of earlier versions were the plain path after the prefix.
TEST_F(DielinePopups, earlierPlainIdentifierStillPulls)
{
    load();
    // The name holds a # and a percent sign that starts no valid escape. Read strictly as a URL it
    // would be cut at the # or refused.
    const QString file = folder.filePath(QStringLiteral("old #1 50% off.json"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(":/samples/20x20 Flat Sheet.json"), file));
    const auto element = pullSample(kPizzaBox);
    ASSERT_TRUE(element);
    controller->setSelectedElement(element.get());
    const QString plain = QStringLiteral("json://") + file;
    element->meta()->setLastUri(plain);
    qv::test::reportedEvents().clear();
    const int steps = controller->undoStack()->count();

    page().click(centreOf(item(QStringLiteral("receiveButton"))));
    // The new undo step is the sign that the pull was carried out. The last source already held
    // this value before the click, so it proves nothing by itself.
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return controller->undoStack()->count() == steps + 1; }, qv::test::kPatienceMs));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(qv::test::reportedErrors().empty());
    // A successful pull leaves the identifier as it was and does not rewrite it in the encoded
    // form.
    EXPECT_EQ(element->meta()->lastUri(), plain);
    EXPECT_EQ(friendlyName(plain), QStringLiteral("old #1 50% off.json (JSON file)"));
}

TEST_F(DielinePopups, connectButtonOpensThePluginInstaller)
{
    load();
    // The spy is in place before the click. Its count is read without a further wait, so the
    // signal has to have come by the time choose() returns.
    QSignalSpy installer(controller.get(), &AppController::menuFilePluginsInstaller);
    openPopup("receiveButton", "pullPopup");
    choose("connectButton");
    EXPECT_EQ(installer.count(), 1);
}

TEST_F(DielinePopups, connectedIllustratorIsListedPullsAnElementAndIsGoneOnceItQuits)
{
    load();
    // The link server starts with the dieline manager.
    app::dieline::DielineManager *dielines = controller->dielines().get();
    ASSERT_NE(dielines, nullptr);
    qv::test::FakeIllustrator host(QStringLiteral("30.1.2"),
        { QStringLiteral("--document"),
            QStringLiteral(QV_TEST_DATA "/fake_illustrator/carton.json") });
    // Two waits, for two sides: the host says that its plug-in has started, and only later does
    // the dieline manager list the connection. Looking at the popup after the first alone could
    // find it empty.
    ASSERT_TRUE(host.waitForLine("startup 0", qv::test::kPatienceMs));
    ASSERT_TRUE(qv::test::waitUntil(
        [&] {
            return dielines->providerConnections(eProviderType::Illustrator, eDirection::Pull)
                       .size()
                == 1;
        },
        qv::test::kPatienceMs));
    // Kept for the rest of the test: the same identifier is looked up again once the host has
    // quit.
    const QString uri = dielines->providerConnections(eProviderType::Illustrator, eDirection::Pull)
                            .at(0)
                            .toMap()
                            .value(QStringLiteral("uri"))
                            .toString();
    // The name comes from the list of live connections and not from the identifier, which is why
    // the same call gives another answer after the quit.
    EXPECT_EQ(friendlyName(uri), QStringLiteral("Illustrator 2026"));

    openPopup("receiveButton", "pullPopup");
    EXPECT_EQ(anywhere(QStringLiteral("connectionsLabel"))->property("text").toString(),
        QStringLiteral("Connected applications"));
    EXPECT_FALSE(anywhere(QStringLiteral("connectButton"))->isVisible());
    page().grab(QStringLiteral("connected"));
    // The rows carry object names made of "connection-" and the name shown, so a change of the
    // display name changes the lookup too.
    choose("connection-Illustrator 2026");
    ASSERT_TRUE(qv::test::waitUntil([&] { return elementCount() == 1; }, qv::test::kPatienceMs));
    ASSERT_TRUE(waitUntilIdle());
    const auto element = elementAt(0);
    EXPECT_EQ(element->get_name(), QStringLiteral("Carton"));
    EXPECT_EQ(element->meta()->lastUri(), uri) << "a document is offered again";
    EXPECT_EQ(selected(), element.get());

    // The end of the process and the manager noticing it are separate events, so both are waited
    // for before the popup is opened again.
    host.command("quit");
    ASSERT_TRUE(host.waitForExit(qv::test::kPatienceMs));
    ASSERT_TRUE(qv::test::waitUntil(
        [&] {
            return dielines->providerConnections(eProviderType::Illustrator, eDirection::Pull)
                .isEmpty();
        },
        qv::test::kPatienceMs));
    EXPECT_EQ(friendlyName(uri), QStringLiteral("Unknown: ") + uri);

    // The right button opens the list even with a last source.
    openPopup("receiveButton", "pullPopup", true);
    EXPECT_EQ(anywhere(QStringLiteral("connectionsLabel"))->property("text").toString(),
        QStringLiteral("Connected applications - not found"));
    EXPECT_EQ(anywhere(QStringLiteral("connection-Illustrator 2026")), nullptr);
    // Being remembered is not enough to be offered: the last source also has to be valid at the
    // moment, and the document's identifier no longer leads anywhere.
    EXPECT_FALSE(anywhere(QStringLiteral("lastUsedButton"))->isVisible())
        << "the document is no longer a valid source";
    page().grab(QStringLiteral("gone"));
}

TEST_F(DielinePopups, pullCancelledOnItsCardWhileIllustratorIsBusyChangesNothingAndSaysNothing)
{
    load();
    app::dieline::DielineManager *dielines = controller->dielines().get();
    qv::test::FakeIllustrator host(QStringLiteral("30.1.2"),
        { QStringLiteral("--document"),
            QStringLiteral(QV_TEST_DATA "/fake_illustrator/carton.json") });
    ASSERT_TRUE(host.waitForLine("startup 0", qv::test::kPatienceMs));
    // Asks the manager anew on each call, so the wait below sees a connection that arrives in the
    // meantime.
    const auto plugIns = [&] {
        return dielines->providerConnections(eProviderType::Illustrator, eDirection::Pull);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return plugIns().size() == 1; }, 30000));
    qv::test::reportedEvents().clear();

    // Illustrator is in a long command: the pull waits for it, and the user gives up.
    host.command("busy 3000");
    // The pull must start while the host is already busy. Without this wait it might be answered
    // at once and leave nothing to cancel.
    ASSERT_TRUE(host.waitForLine("busy", qv::test::kPatienceMs));
    openPopup("receiveButton", "pullPopup");
    choose("connection-Illustrator 2026");
    // The button may exist before it is shown, so the test waits first for the item and then for
    // its visibility. Clicking a hidden button would cancel nothing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return anywhere(QStringLiteral("operationCancel")); }, qv::test::kPatienceMs));
    QQuickItem *cancel = anywhere(QStringLiteral("operationCancel"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->isVisible(); }, qv::test::kPatienceMs));
    page().grab(QStringLiteral("busy-pull"));
    page().click(centreOf(cancel));
    ASSERT_TRUE(waitUntilIdle());
    // The cancelled pull was for a new element, and neither that element nor an undo step is left
    // behind.
    EXPECT_EQ(elementCount(), 0);
    EXPECT_EQ(controller->undoStack()->count(), 0);

    // Its answer comes once Illustrator is free, and is dropped; the plug-in still serves.
    const int lines = int(host.lines().size());
    host.command("stalls");
    ASSERT_TRUE(host.waitForLines(lines + 1, 30000));
    // Checked a second time on purpose: by now the late answer has had its chance to arrive and
    // must not have made an element.
    EXPECT_EQ(elementCount(), 0);
    EXPECT_TRUE(qv::test::reportedErrors().empty()) << "a cancel is not an error";
    openPopup("receiveButton", "pullPopup");
    choose("connection-Illustrator 2026");
    ASSERT_TRUE(QTest::qWaitFor([&] { return elementCount() == 1; }, 30000));
    ASSERT_TRUE(waitUntilIdle());
    // One step in total, from the second pull. The cancelled one has added nothing, not even late.
    EXPECT_EQ(controller->undoStack()->count(), 1);
}

// A plug-in of another version is listed with its error, and cannot be chosen.
TEST_F(DielinePopups, pluginThatCannotBeUsedShowsItsErrorAndCannotBeChosen)
{
    load();
    app::dieline::DielineManager *dielines = controller->dielines().get();
    // The peer plays the plug-in from a script of three steps: it expects a message, answers the
    // handshake with a version that does not fit, and holds the connection open. Without the last
    // step the entry would vanish from the list before the popup is looked at.
    peer = std::make_unique<qv::test::ScriptedPeer>(port,
        QStringList { QStringLiteral("expect"),
            qv::test::handshakeReply(QStringLiteral("3.4.3"), QStringLiteral("Illustrator 2024")),
            QStringLiteral("hold") });
    // The unusable plug-in does appear among the connections. It has to be listed, or the user
    // would have no way to learn why it does not work.
    ASSERT_TRUE(qv::test::waitUntil(
        [&] {
            return dielines->providerConnections(eProviderType::Illustrator, eDirection::Pull)
                       .size()
                == 1;
        },
        qv::test::kPatienceMs));
    // The text is matched as a whole and names both versions, so a change of the program's version
    // or of the wording has to be made here as well.
    const QString error = QStringLiteral("Plugin version mismatch: plugin version is '3.4.3', "
                                         "Quorvel version is '3.4.4'. Reinstall plugins to fix "
                                         "this.");

    QObject *popup = openPopup("receiveButton", "pullPopup");
    QQuickItem *button = anywhere(QStringLiteral("connection-Illustrator 2024"));
    ASSERT_NE(button, nullptr);
    // A disabled row still has to show its tooltip, which is the place where the reason is given.
    EXPECT_FALSE(button->isEnabled());
    // The window's shared tooltip, once it shows the error.
    const auto toolTipShown = [&] {
        // The mouse rests on the row (the first moves after opening may go unheard).
        const QPoint to = centreOf(button);
        // Sent straight to the widget, so the real pointer of the machine is not needed. The move
        // is repeated in each round of the wait, because a single one might be lost while the
        // popup is still settling.
        QMouseEvent move(QEvent::MouseMove, to, page().widget().mapToGlobal(to), Qt::NoButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&page().widget(), &move);
        // Searches the whole window, since the tooltip is shared and does not lie under the row it
        // belongs to.
        return textShown(page().widget().quickWindow()->contentItem(), error);
    };
    // The tooltip shows 200 ms after the pointer comes to rest, for 5 s: the cap is far longer,
    // for a slow machine.
    EXPECT_TRUE(qv::test::waitUntil(toolTipShown, qv::test::kPatienceMs))
        << "the error is the tooltip";
    page().grab(QStringLiteral("plugin-error"));

    page().click(centreOf(button));
    // Choosing a usable row starts an operation; here the popup stays open, no operation is listed
    // and no element is made.
    EXPECT_TRUE(popup->property("opened").toBool()) << "a disabled choice does nothing";
    EXPECT_EQ(script(QStringLiteral("operations.length")).toInt(), 0);
    EXPECT_EQ(elementCount(), 0);
}

// One row of the table below: an identifier and the name that people are shown for it, both in
// UTF-8.
struct NameCase
{
    const char *uri;
    const char *name;
};

TEST_F(DielinePopups, friendlyNamesNameTheSourceForPeople)
{
    load();
    const NameCase rows[] = {
        { "", "Unknown" },
        { "generator:///?id=7&name=Tray", "Online Generator" },
        { "eps:///tmp/a%20b.eps", "a b.eps (EPS file)" },
        { "json:///Users/designer/layout.json", "layout.json (JSON file)" },
        { "qrcjson:///samples/30x30 Pizza Box.json", "30x30 Pizza Box.json (JSON file)" },
        { "file:///tmp/Box%20Package", "Box Package (File Package)" },
        { "qrc:///a/Tray", "Tray (File Package)" },
        { "json:///tmp/box%20%231%20%3F50%25.json", "box #1 ?50%.json (JSON file)" },
        // Written before identifiers were encoded.
        { "json:///tmp/50% off.json", "50% off.json (JSON file)" },
        { "json:///C:\\Users\\x\\win.json", "win.json (JSON file)" },
        { "illustrator:///&id=999", "Unknown: illustrator:///&id=999" },
        { "ftp://host/a.json", "Unknown: ftp://host/a.json" },
    };
    for (const NameCase &row : rows) {
        SCOPED_TRACE(row.uri);
        EXPECT_EQ(friendlyName(QString::fromUtf8(row.uri)), QString::fromUtf8(row.name));
    }
}

// What the script builds from a chosen path, the dieline manager reads as the same file.
TEST_F(DielinePopups, fileIdentifiersLeadTheDielineManagerToTheSameFile)
{
    load();
    // The paths hold characters that mean something in a URL. The one with %41%20 shows why the
    // percent sign itself must be encoded: left alone, it would come back as "A" and a space. The
    // last literal is split in two because a hex escape takes in each hex digit that follows, and
    // the e after \x9F would become part of it.
    const char *paths[] = { "/tmp/box.json", "/tmp/My Boxes/a b.json", "/tmp/box#2.json",
        "/tmp/what?.json", "/tmp/50%.json", "/tmp/%41%20.json", "/tmp/a?b=c&d=e#f.json",
        ("/tmp/Gr\xC3\xB6\xC3\x9F"
         "e/\xE7\xAE\xB1.json") };
    for (const char *text : paths) {
        const QString path = QString::fromUtf8(text);
        for (const char *prefix : { "json:///", "eps:///", "file:///" }) {
            // Both values go in through one arg() call with two arguments, which replaces the
            // markers in a single pass. A %41 inside the path can thus not be mistaken for a
            // marker.
            const QString id = script(QStringLiteral("DielinesSync.pathToId(\"%1\", %2)")
                                          .arg(QString::fromLatin1(prefix), quoted(path)))
                                   .toString();
            SCOPED_TRACE(id.toStdString());
            // The full circle: the script encodes the path and the C++ side decodes it. The result
            // must equal the original exactly.
            EXPECT_EQ(app::dieline::dielineIdToPath(app::dieline::DielineId(id)), path);
            // The test creates none of these files, so an identifier is valid by its form and not
            // because something exists at the path.
            EXPECT_TRUE(controller->dielines()->isValidId(app::dieline::DielineId(id)));
        }
    }
}

// One row of the table below. The expected map is compact JSON and is compared as text, so the
// order of the keys and the lack of spaces count.
struct ParametersCase
{
    const char *savedUri;
    const char *map; // JSON
};

TEST_F(DielinePopups, savedGeneratorParametersAreDecoded)
{
    load();
    const auto element = pullSample(kPizzaBox);
    ASSERT_TRUE(element);
    controller->setSelectedElement(element.get());
    // The query is split at & and = before its parts are decoded, so A%26B%3DC%23D%3F arrives as
    // the single value A&B=C#D?. In flag&a=1=2&b=2 the first item has no = and the second has two,
    // so b alone remains. Identifiers of another kind give an empty map, whatever query they
    // carry.
    const ParametersCase rows[] = {
        { "generator:///?id=box-12&name=Tray%20A", R"({"id":"box-12","name":"Tray A"})" },
        { "generator:///?note=A%26B%3DC%23D%3F", R"({"note":"A&B=C#D?"})" },
        { "generator:///?name=%C3%A9t%C3%A9", "{\"name\":\"\xC3\xA9t\xC3\xA9\"}" },
        // Items without exactly one "=" are dropped.
        { "generator:///?flag&a=1=2&b=2", R"({"b":"2"})" },
        // Written before identifiers were encoded.
        { "generator:///?name=Tray A&pct=50%", R"({"name":"Tray A","pct":"50%"})" },
        { "generator:///", "{}" },
        { "json:///tmp/a.json?x=1", "{}" },
    };
    for (const ParametersCase &row : rows) {
        SCOPED_TRACE(row.savedUri);
        // Written straight to the selected element, since the script reads it from there; no
        // generator has to run.
        element->set_savedUri(QString::fromUtf8(row.savedUri));
        EXPECT_EQ(script(QStringLiteral("JSON.stringify(DielinesSync.api.savedGeneratorUriToMap("
                                        "app.selectedElement))"))
                      .toString(),
            QString::fromUtf8(row.map));
    }
    // With no element there is nothing to read, and the script answers with an empty map instead
    // of throwing. A throw would also be caught by script().
    EXPECT_EQ(
        script(QStringLiteral("JSON.stringify(DielinesSync.api.savedGeneratorUriToMap(null))"))
            .toString(),
        QStringLiteral("{}"));
}

// The script describes each operation and starts it; a push needs an element.
TEST_F(DielinePopups, operationsAreDescribedAndAPushWithoutElementEndsAtOnce)
{
    load();
    const auto element = pullSample(kPizzaBox);
    ASSERT_TRUE(element);
    element->set_name(QStringLiteral("Tray"));
    controller->setSelectedElement(element.get());
    // The operation is prepared without an element, so the pull makes one: created is true and the
    // text says "Getting". Both are read in the same script call that starts the pull, so they
    // have to be set by the time pullFromUri returns.
    EXPECT_EQ(run(QStringLiteral("var operation = app.dielines.prepareOperation(null); "
                                 "DielinesSync.api.pullFromUri(operation, "
                                 "'qrcjson:///samples/20x20 Flat Sheet.json'); "
                                 "return operation.description + '|' + operation.created"))
                  .toString(),
        QStringLiteral("Getting dieline from 20x20 Flat Sheet.json (JSON file)|true"));
    // With an element given, the same source leads to "Updating" and created stays false. The
    // expected text names Tray, so Tray still has to be the selected element here; no wait lies
    // between this and the pull above.
    EXPECT_EQ(run(QStringLiteral("var operation = "
                                 "app.dielines.prepareOperation(app.selectedElement); "
                                 "DielinesSync.api.pullFromUri(operation, "
                                 "'qrcjson:///samples/20x20 Flat Sheet.json'); "
                                 "return operation.description + '|' + operation.created"))
                  .toString(),
        QStringLiteral(
            "Updating Tray with a dieline from 20x20 Flat Sheet.json (JSON file)|false"));
    const QString target = QUrl::fromLocalFile(folder.filePath(QStringLiteral("sent.json")))
                               .toString(QUrl::FullyEncoded)
                               .replace(QLatin1String("file:///"), QLatin1String("json:///"));
    EXPECT_EQ(run(QStringLiteral("var operation = "
                                 "app.dielines.prepareOperation(app.selectedElement); "
                                 "DielinesSync.api.pushToUri(operation, %1); "
                                 "return operation.description + '|' + operation.created")
                      .arg(quoted(target)))
                  .toString(),
        QStringLiteral("Sending dieline Tray to sent.json (JSON file)|false"));
    // Checked without a wait: a push to a JSON file has written the file and recorded the target
    // by the time the script call returns.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("sent.json"))));
    EXPECT_EQ(element->meta()->lastUri(), target);

    // Made before the call, so that it catches what the script writes to the console from here on.
    qv::test::ConsoleErrors errors;
    // The operation has to be marked as canceled by the script itself. Otherwise it would stay in
    // the list as running, although nothing will ever finish it.
    EXPECT_TRUE(run(QStringLiteral("var operation = app.dielines.prepareOperation(null); "
                                   "DielinesSync.api.pushToUri(operation, %1); "
                                   "return operation.canceled")
                        .arg(quoted(target)))
                    .toBool())
        << "not left running";
    // Exactly one line is expected, so a second message, such as an exception after the first,
    // would fail the test.
    EXPECT_EQ(errors.lines(),
        QStringList {
            QStringLiteral("Scene element must be selected in order to push something") });
}

} // namespace
