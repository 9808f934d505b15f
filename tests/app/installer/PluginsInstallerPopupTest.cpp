#include "tests/app/installer/IllustratorTree.h"
#include "tests/support/Patience.h"

#include "app/common/Settings.h"
#include "app/installer/PluginsInstaller.h"
#include "app/shell/controller/AppController.h"
#include "app/shell/startup/ArgsParser.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/qmlui/support/QmlPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <vector>

// The installer popup over a fake tree, in a page as the main window shows popups; the
// privileged child is the program run directly, or this process carrying out the plan.

namespace {

using qv::test::FakePlatformUi;
using qv::test::IllustratorTree;

const QString k2024 = QStringLiteral("Adobe Illustrator 2024");

// The part of the controller the popup uses.
class FakeApp : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *pluginsInstaller MEMBER pluginsInstaller CONSTANT)
    Q_PROPERTY(QUrl extensionsFolderUrl MEMBER extensionsFolderUrl CONSTANT)

public:
    // Not owned; the fixture keeps the installer alive. The property is CONSTANT and has no change
    // signal, so the pointer must be set before the popup reads it.
    QObject *pluginsInstaller = nullptr;
    QUrl extensionsFolderUrl;
};

// Each call of openInstaller makes a new popup, and `popup` refers to the latest, so a test can
// close it and open it again from the first page. If the component does not load, its errors are
// printed and false is returned, which stops open() at its ASSERT.
const QByteArray kHost = R"(
import QtQuick 2.12
Item {
    width: 800; height: 700
    property var popup: null
    function openInstaller() {
        var component = Qt.createComponent("qrc:/qml/MainWindow/PluginsInstaller/PluginsInstaller.qml")
        if (component.status !== Component.Ready) {
            console.error(component.errorString())
            return false
        }
        popup = component.createObject(layer, { app: fakeApp })
        popup.open()
        return true
    }
    Item { id: layer; anchors.fill: parent }
}
)";

class PluginsInstallerPopupTest : public qv::test::QmlPageTest
{
protected:
    void SetUp() override
    {
        PluginsInstaller::sSetup setup;
        setup.folders = QStringList { tree.root() };
        setup.extensionsFolder = tree.extensions();
        setup.program = QStringLiteral("quorvel");
        // Plays the privileged child inside this process: it takes the plan path out of the
        // arguments and returns the code of readPlan, as the program's exit code would come back.
        setup.runner = [this](const QString &program, const QStringList &arguments, QString *) {
            const QString plan = ArgsParser(QStringList { program } + arguments)
                                     .options()
                                     .value(QStringLiteral("install-plugins"))
                                     .toString();
            return PluginsInstaller::readPlan(plan, { tree.root() }, tree.extensions());
        };
        installer = std::make_unique<PluginsInstaller>(setup);
        app.pluginsInstaller = installer.get();
        app.extensionsFolderUrl = QUrl::fromLocalFile(tree.extensions());
    }
    // The program itself as the privileged child, run directly, with its own extensions folder
    // and the fake tree in its setting.
    void runTheProgram()
    {
        // The child is a process of its own and cannot see the setup object, so it has to learn
        // the root of the tree from the setting.
        Settings().set(QStringLiteral("IllustratorFolders"), QStringList { tree.root() });
        const QString program = QStringLiteral(QV_QUORVEL_EXE);
        extensions
            = QDir::cleanPath(QFileInfo(program).absolutePath() + "/../Resources/Extensions");
        installer = std::make_unique<PluginsInstaller>(PluginsInstaller::sSetup {
            QStringList { tree.root() }, extensions, program, &PluginsInstaller::runDirectly });
        // The assignment above destroyed the installer made in SetUp, so the pointer must be moved
        // to the new one before QML uses it.
        app.pluginsInstaller = installer.get();
    }
    void TearDown() override { qv::test::QmlPageTest::TearDown(); }

    void open()
    {
        // The page's script uses the name fakeApp, so it has to exist in the context before
        // openInstaller runs.
        page().widget().setContextProperty(QStringLiteral("fakeApp"), &app);
        page().load(kHost);
        page().widget().setFixedSize(800, 700);
        page().activate();
        ASSERT_TRUE(page().call("openInstaller").toBool());
        // Waits for the list page: the button has to be there and visible, and no page may still
        // be moving.
        ASSERT_TRUE(qv::test::waitUntil(
            [this] { return settled() && find("updateButton"); }, qv::test::kPatienceMs));
    }

    QQuickItem *popupItem()
    {
        // A popup is not an item itself; the items drawn for it hang below its contentItem. Null
        // until openInstaller has made a popup.
        auto *popup = page().root()->property("popup").value<QObject *>();
        return popup ? popup->property("contentItem").value<QQuickItem *>() : nullptr;
    }
    bool popupVisible()
    {
        auto *popup = page().root()->property("popup").value<QObject *>();
        return popup && popup->property("visible").toBool();
    }
    // The stack has no page moving in or out.
    bool settled()
    {
        QQuickItem *content = popupItem();
        QQuickItem *stack = content ? find(content, "installerStack") : nullptr;
        // While the stack is busy the leaving and the entering page are both there, and a click
        // could land on the wrong one.
        return stack && !stack->property("busy").toBool();
    }

    // Searches depth first and returns the first visible match, or null. Items on a hidden page do
    // not count, since isVisible is false below a hidden parent.
    static QQuickItem *find(QQuickItem *item, const QString &name)
    {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == name && child->isVisible())
                return child;
            if (QQuickItem *found = find(child, name))
                return found;
        }
        return nullptr;
    }
    QQuickItem *find(const QString &name)
    {
        // The search starts at the window and not at the page, because an open popup is placed in
        // an overlay above it.
        return popupItem() ? find(page().widget().quickWindow()->contentItem(), name) : nullptr;
    }
    // Like find, but gathers all visible matches in the order of the items. The tests rely on that
    // order when they take box i for installation i.
    static void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> *found)
    {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == name && child->isVisible())
                found->append(child);
            collect(child, name, found);
        }
    }
    QList<QQuickItem *> checkBoxes()
    {
        QList<QQuickItem *> boxes;
        collect(
            page().widget().quickWindow()->contentItem(), QStringLiteral("installedBox"), &boxes);
        return boxes;
    }

    void click(QQuickItem *item)
    {
        // A failed ASSERT in a helper leaves only the helper; the test itself goes on with its
        // next line.
        ASSERT_NE(item, nullptr);
        // Drawing a frame lays the page out first.
        page().widget().grabFramebuffer();
        // Scene coordinates, so the point is right however deeply the item is nested.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        page().click(centre.toPoint());
    }
    // Clicks one control and waits until the page holding the other has come to rest. `next`
    // should be a name that the current page does not show, or the wait could end before the
    // change.
    void clickAndSettle(const QString &name, const QString &next)
    {
        click(find(name));
        ASSERT_TRUE(
            qv::test::waitUntil([&] { return settled() && find(next); }, qv::test::kPatienceMs))
            << "no " << next.toStdString() << " after " << name.toStdString();
    }
    // The choice of installation i as the installer holds it.
    bool chosen(int i) const
    {
        // An index outside the list gives an empty map and so false, with no crash.
        return installer->illustrators()
            .value(i)
            .toMap()
            .value(QStringLiteral("installed"))
            .toBool();
    }
    QString text(const QString &name)
    {
        // A missing item gives an empty string, so the comparison in the test fails instead of the
        // test crashing.
        QQuickItem *item = find(name);
        return item ? item->property("text").toString() : QString();
    }

    IllustratorTree tree;
    // Filled by runTheProgram only; the other tests use the extensions folder of the tree.
    QString extensions;
    // Declared before app, which holds a plain pointer to it, so app is destroyed first.
    std::unique_ptr<PluginsInstaller> installer;
    FakeApp app;
    FakePlatformUi platform;
};

TEST_F(PluginsInstallerPopupTest, listsInstallationsAndInstallsTheChosenOnes)
{
    tree.addStandardSet();
    runTheProgram();
    // Made before open(), so that the scan finds version 16 installed and its box starts checked.
    ASSERT_TRUE(QFile::link(PluginsInstaller::pluginPath(extensions, 16),
        tree.linkPath(QStringLiteral("Adobe Illustrator CS6"))));
    open();

    const QList<QQuickItem *> boxes = checkBoxes();
    // Versions 29, 28 and 16. The installations of 15 and 31 in the standard set have no build and
    // get no row.
    ASSERT_EQ(boxes.size(), 3);
    const QStringList names = { "Adobe Illustrator 2025 (Beta)", k2024, "Adobe Illustrator CS6" };
    const QList<bool> checked = { false, false, true };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(boxes[i]->property("text").toString(), names[i]);
        EXPECT_EQ(boxes[i]->property("checked").toBool(), checked[i]) << i;
    }
    EXPECT_TRUE(find(QStringLiteral("updateButton"))->hasActiveFocus());
    EXPECT_EQ(text("popupTitle"), QStringLiteral("Adobe Illustrator plugin installer"));
    EXPECT_TRUE(find(QStringLiteral("quitWarning")));
    EXPECT_FALSE(find(QStringLiteral("noneFound")));
    const QImage selector = page().grab(QStringLiteral("selector"));
    // The white popup on the dimmed page, its grey installation rows inside.
    EXPECT_EQ(selector.pixelColor(400, 450), QColor(Qt::white));
    // Two parents up from the box is its row. Two pixels below its top edge the point meets the
    // background and no text.
    const QPointF rowTop = boxes[0]->parentItem()->parentItem()->mapToScene(QPointF(300, 2));
    EXPECT_EQ(selector.pixelColor(rowTop.toPoint()), QColor(0xF2, 0xF3, 0xF6));
    // This point lies outside the popup. A dimmed white page falls below 200, while an undimmed
    // one has a lightness of 255.
    EXPECT_LT(selector.pixelColor(20, 300).lightness(), 200);

    // A click on the row's path flips its choice as the box does.
    QQuickItem *row = boxes[1]->parentItem()->parentItem();
    // Eight pixels above the bottom edge and in the middle of the row, so the click hits the path
    // and not the box.
    const QPointF path = row->mapToScene(QPointF(row->width() / 2, row->height() - 8));
    page().click(path.toPoint());
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return boxes[1]->property("checked").toBool(); }, qv::test::kPatienceMs));
    EXPECT_TRUE(chosen(1));
    // Unticks the installed version 16, so the same run has to make one link and remove another.
    click(boxes[2]);
    ASSERT_TRUE(qv::test::waitUntil([&] { return !chosen(2); }, qv::test::kPatienceMs));

    // The update button leads to a page that asks first; only the continue button there starts the
    // installation.
    clickAndSettle(QStringLiteral("updateButton"), QStringLiteral("continueButton"));
    EXPECT_TRUE(find(QStringLiteral("continueButton"))->hasActiveFocus());
    page().grab(QStringLiteral("before"));
    clickAndSettle(QStringLiteral("continueButton"), QStringLiteral("closeButton"));

    EXPECT_EQ(text("resultTitle"), QStringLiteral("Plugins installation updated"));
    EXPECT_EQ(QFileInfo(tree.linkPath(k2024)).symLinkTarget(), extensions + "/quorvel-3-2024.aip");
    // exists() follows links, but the build behind this one is still in its folder, so false means
    // that the link itself is gone.
    EXPECT_FALSE(QFileInfo::exists(tree.linkPath(QStringLiteral("Adobe Illustrator CS6"))));
    page().grab(QStringLiteral("after"));

    click(find(QStringLiteral("closeButton")));
    ASSERT_TRUE(qv::test::waitUntil([this] { return !popupVisible(); }, qv::test::kPatienceMs));
}

TEST_F(PluginsInstallerPopupTest, failedInstallationShowsTheErrorAndOkScansAgain)
{
    tree.addStandardSet();
    // The build for 2024 is missing: its link fails, the others are still carried out.
    QFile::remove(PluginsInstaller::pluginPath(tree.extensions(), 28));
    open();
    // Row 1 is 2024, whose build was just removed, and row 0 is 2025, whose build is there. One
    // plan then has an entry that fails and one that works.
    click(checkBoxes()[1]);
    ASSERT_TRUE(qv::test::waitUntil([&] { return chosen(1); }, qv::test::kPatienceMs));
    click(checkBoxes()[0]);
    ASSERT_TRUE(qv::test::waitUntil([&] { return chosen(0); }, qv::test::kPatienceMs));
    clickAndSettle(QStringLiteral("updateButton"), QStringLiteral("continueButton"));
    clickAndSettle(QStringLiteral("continueButton"), QStringLiteral("okButton"));

    EXPECT_EQ(text("resultTitle"), QStringLiteral("Installation failed"));
    EXPECT_EQ(text("errorTitle"), QStringLiteral("Some of the installation operations failed"));
    EXPECT_TRUE(text("errorDescription").startsWith(QStringLiteral("Please make sure")));
    EXPECT_TRUE(find(QStringLiteral("okButton"))->hasActiveFocus());
    page().grab(QStringLiteral("error"));

    clickAndSettle(QStringLiteral("okButton"), QStringLiteral("updateButton"));
    // The links as they are now: 2025 installed, 2024 not, whatever was chosen.
    const QList<QQuickItem *> boxes = checkBoxes();
    ASSERT_EQ(boxes.size(), 3);
    // The link for 2025 was made although the whole run counted as failed, so the new scan shows
    // it as installed.
    EXPECT_TRUE(boxes[0]->property("checked").toBool());
    EXPECT_FALSE(boxes[1]->property("checked").toBool());
    EXPECT_TRUE(popupVisible());
}

TEST_F(PluginsInstallerPopupTest, withoutInstallationsOnlyTheHintAndManualInstallation)
{
    // The tree is left empty here, so the scan has nothing to list.
    open();

    EXPECT_TRUE(checkBoxes().isEmpty());
    EXPECT_EQ(text("noneFound"),
        QStringLiteral("No Adobe Illustrator installations found. Please make sure you have "
                       "Adobe Illustrator installed."));
    EXPECT_FALSE(find(QStringLiteral("quitWarning")));
    EXPECT_FALSE(find(QStringLiteral("updateButton"))->isEnabled());
    EXPECT_TRUE(find(QStringLiteral("manualButton"))->isEnabled());
    EXPECT_TRUE(find(QStringLiteral("cancelButton"))->isEnabled());
    page().grab(QStringLiteral("none"));

    // One answer for the one box that the button is about to raise.
    platform.boxAnswers = { 1000 };
    click(find(QStringLiteral("manualButton")));
    // The folder opens after the box is answered, so waiting for the URL makes sure that the box
    // has been recorded too.
    ASSERT_TRUE(qv::test::waitUntil(
        [this] { return !platform.openedUrls.empty(); }, qv::test::kPatienceMs));
    ASSERT_EQ(platform.boxes.size(), 1u);
    EXPECT_EQ(platform.boxes[0].box.text, QStringLiteral("Quorvel is about to open a folder"));
    EXPECT_EQ(platform.boxes[0].box.informativeText,
        QStringLiteral("Please have a look at the \"ReadMe\" file there and follow the "
                       "installation instructions in that file."));
    EXPECT_EQ(platform.openedUrls, std::vector<QUrl> { QUrl::fromLocalFile(tree.extensions()) });
    EXPECT_EQ(platform.boxes.size(), 1u) << "the folder opened without a word";

    // A desktop that cannot open the folder: a box names it with its path.
    platform.opensUrls = false;
    // Two boxes come this time, the announcement and the failure. The list still holds the first
    // one, so the count goes from 1 to 3 and the failure has index 2.
    platform.boxAnswers = { 1000, 1000 };
    click(find(QStringLiteral("manualButton")));
    ASSERT_TRUE(
        qv::test::waitUntil([this] { return platform.boxes.size() == 3; }, qv::test::kPatienceMs));
    EXPECT_EQ(platform.boxes[2].box.text,
        QStringLiteral("The folder of the manual installation could not be opened. Its path:"));
    EXPECT_EQ(platform.boxes[2].box.informativeText, QDir::toNativeSeparators(tree.extensions()));

    click(find(QStringLiteral("cancelButton")));
    ASSERT_TRUE(qv::test::waitUntil([this] { return !popupVisible(); }, qv::test::kPatienceMs));
}

TEST_F(PluginsInstallerPopupTest, escapeAndAPressOutsideCloseOnEveryPage)
{
    tree.addStandardSet();
    open();
    // Tried on the list page first; further down the same key is tried on the page that asks
    // before installing.
    page().key(Qt::Key_Escape);
    ASSERT_TRUE(qv::test::waitUntil([this] { return !popupVisible(); }, qv::test::kPatienceMs));

    // A fresh popup, so it starts on the list page whatever page the last one was closed on.
    ASSERT_TRUE(page().call("openInstaller").toBool());
    ASSERT_TRUE(qv::test::waitUntil(
        [this] { return settled() && find("updateButton"); }, qv::test::kPatienceMs));
    clickAndSettle(QStringLiteral("updateButton"), QStringLiteral("continueButton"));
    page().key(Qt::Key_Escape);
    ASSERT_TRUE(qv::test::waitUntil([this] { return !popupVisible(); }, qv::test::kPatienceMs));

    ASSERT_TRUE(page().call("openInstaller").toBool());
    ASSERT_TRUE(qv::test::waitUntil(
        [this] { return settled() && find("updateButton"); }, qv::test::kPatienceMs));
    clickAndSettle(QStringLiteral("updateButton"), QStringLiteral("continueButton"));
    // "Cancel" there goes back to the list.
    clickAndSettle(QStringLiteral("backButton"), QStringLiteral("updateButton"));
    EXPECT_TRUE(popupVisible());
    // Near the corner of the page, on the dimmed part outside the popup.
    page().click(QPoint(20, 20));
    ASSERT_TRUE(qv::test::waitUntil([this] { return !popupVisible(); }, qv::test::kPatienceMs));
    // The confirming page was reached twice, but its continue button was not pressed, so there
    // must be no link.
    EXPECT_TRUE(QFileInfo(tree.linkPath(k2024)).symLinkTarget().isEmpty()) << "nothing ran";
}

// The controller makes one installer on first use and gives QML that one.
TEST(PluginsInstallerOfTheController, isMadeOnceAndSeenByQml)
{
    const std::shared_ptr<AppController> controller = AppController::instance();
    auto *seen = controller->property("pluginsInstaller").value<QObject *>();
    ASSERT_NE(seen, nullptr);
    // The property and the C++ getter must give the same object; otherwise QML would show a list
    // other than the one the program works on.
    EXPECT_EQ(seen, controller->pluginsInstaller().get());
    EXPECT_EQ(controller->property("pluginsInstaller").value<QObject *>(), seen);
    // Making the installer does not scan. The list stays empty until findIllustrators is called.
    EXPECT_TRUE(qobject_cast<PluginsInstaller *>(seen)->illustrators().isEmpty());
}

} // namespace

#include "PluginsInstallerPopupTest.moc"
