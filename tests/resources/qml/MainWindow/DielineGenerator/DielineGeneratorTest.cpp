// The online dieline generator popup in the main window's page, against the stand-in service
// on the loopback interface: the selector's groups and favourites, the options made from the
// variables, previews and their errors, "Generate" and reopening a generated element.

#include "app/common/PaperTypes.h"
#include "app/common/Settings.h"
#include "app/model/DieDrawing.h"
#include "app/model/QuorvelElement.h"
#include "app/shell/controller/AppController.h"
#include "fold/engine/DieDrawing.h"
#include "tests/app/dieline/online/FakeGenerator.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/qmlui/support/ModalAnswer.h"
#include "tests/support/Patience.h"

#include <QJsonObject>
#include <QMenu>
#include <QNetworkProxy>
#include <QQuickItem>
#include <QTcpServer>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using qv::test::FakeGenerator;
using qv::test::itemNamed;
using qv::test::near;
using qv::test::waitUntil;

QJsonObject length(const char *name, double value, double min, double max)
{
    return { { "type", "length" }, { "name", name }, { "value", value }, { "min", min },
        { "max", max } };
}

class DielineGenerator : public qv::test::MainWindowPage
{
protected:
    // The base SetUp() comes first because the lines after it already use `settings`. Tests may
    // still change the service or the settings before they call load().
    void SetUp() override
    {
        qv::test::MainWindowPage::SetUp();
        // Without a proxy the requests go straight to the loopback address, whatever proxy the
        // application has set.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        settings->set(QStringLiteral("OnlineGeneratorUrl"), service.base());
        // In points a length shows without conversion: 12.5 reads "12.50".
        settings->set(QStringLiteral("Units"), QStringLiteral("points"));
        // A favourite left over from elsewhere would show group 0 and break the tests that expect
        // it hidden.
        settings->removeValue(QStringLiteral("FavoriteDielines"));
        // Tiles are named "dieline-<group>-<index>", with group 0 kept for the favourites. "Boxes"
        // appears first and is group 1, "Trays" is group 2. So "box" is dieline-1-0, "mailer" is
        // dieline-1-1 although "tray" stands between them here, and "tray" is dieline-2-0. "Style"
        // starts at index 1, "Fancy", and the type "colour" is one the options page has no control
        // for.
        service.dielines = {
            { "box", "Tuck Box", "Boxes",
                { length("Width", 12.5, 0, 100), length("Height", 12, 0, 100),
                    QJsonObject { { "type", "bool" }, { "name", "Lid" }, { "value", true },
                        { "title", "With lid" } },
                    QJsonObject { { "type", "option" }, { "name", "Style" },
                        { "options", QJsonArray { "Plain", "Fancy" } }, { "value", 1 } },
                    length("Paper Thickness", 1, 0.5, 3),
                    QJsonObject { { "type", "colour" }, { "name", "Ignored" } } } },
            { "tray", "Tray", "Trays",
                { length("Depth", 30, 10, 50), length("Width", 40, 0, 100) } },
            { "mailer", "Mailer", "Boxes", {} },
        };
    }

    // Takes out the settings that SetUp() and the tests wrote, so that they don't leak into
    // another test, and does so before the base class is torn down.
    void TearDown() override
    {
        settings->removeValue(QStringLiteral("OnlineGeneratorUrl"));
        settings->removeValue(QStringLiteral("Units"));
        settings->removeValue(QStringLiteral("FavoriteDielines"));
        for (const char *key :
            { "DefaultPaperThickness", "DefaultPaperFluteDirection", "DefaultPaperSideTint" })
            settings->removeValue(QString::fromLatin1(key));
        qv::test::MainWindowPage::TearDown();
    }

    // Opens the popup through the queue with `properties` and waits until it shows.
    QObject *open(const QString &properties = QStringLiteral("{}"))
    {
        // `properties` is pasted into the script as it stands, so it has to be a JavaScript object
        // literal such as "{}".
        evaluate(
            QStringLiteral("Utils.popups.show(\"DielineGenerator/DielineGeneratorPopup.qml\", %1)")
                .arg(properties));
        popup = waitFor(QStringLiteral("dielineGeneratorPopup"));
        if (popup) {
            // An EXPECT, since GoogleTest's fatal ASSERT macros can't be used in a function that
            // returns a value. The same holds for the other helpers that return an item.
            EXPECT_TRUE(qv::test::waitUntil(
                [&] { return popup->property("opened").toBool(); }, qv::test::kPatienceMs));
        }
        return popup;
    }

    // The current page once it is `name` and its transition has ended.
    QQuickItem *pageNamed(const QString &name)
    {
        // Without a popup the stack is null too; the wait below then runs out and the result is
        // null instead of a crash.
        QQuickItem *stack
            = popup ? popup->findChild<QQuickItem *>(QStringLiteral("generatorStack")) : nullptr;
        EXPECT_NE(stack, nullptr);
        QQuickItem *current = nullptr;
        // The stack can name the new page as current while it is still sliding in, so `busy` has
        // to be false as well before places on the page can be clicked.
        const bool shown = qv::test::waitUntil(
            [&] {
                current = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
                return current && current->objectName() == name
                    && !stack->property("busy").toBool();
            },
            qv::test::kPatienceMs);
        // On failure the message tells which page is current instead and its `error` text, which
        // shows a service problem that led to the error page.
        EXPECT_TRUE(shown) << "no page " << name.toStdString() << ", but "
                           << (current ? current->objectName().toStdString() : "none") << " "
                           << (current ? current->property("error").toString().toStdString() : "");
        // After a timeout the result is null even if another page is current, so callers check it
        // before they use it.
        return shown ? current : nullptr;
    }

    // Finds an item below `from` and fails the test if there is none. A null `from` is accepted,
    // so calls can be nested: a missing tile gives a failure for its star too, not a crash. Where
    // an item is expected to be absent, use itemNamed() instead.
    QQuickItem *within(QQuickItem *from, const QString &name)
    {
        QQuickItem *found = from ? itemNamed(from, name) : nullptr;
        EXPECT_NE(found, nullptr) << "no " << name.toStdString();
        return found;
    }

    // The selector with its list shown.
    QQuickItem *selector()
    {
        QQuickItem *page = pageNamed(QStringLiteral("dielineSelector"));
        if (page) {
            // The page becomes current before the list has come. A test that holds the list back
            // has to use pageNamed(), as this wait would run out.
            EXPECT_TRUE(qv::test::waitUntil(
                [&] { return !page->property("loading").toBool(); }, qv::test::kPatienceMs));
        }
        return page;
    }

    // The options page once its variables and first preview (a picture or errors) are shown.
    QQuickItem *options()
    {
        QQuickItem *page = pageNamed(QStringLiteral("dielineOptions"));
        if (page) {
            // A `pending` of 0 doesn't tell a finished preview from one not yet asked for, so a
            // picture or an error has to be there as well. The service must therefore answer the
            // first preview; replies can be held back only after this returns.
            EXPECT_TRUE(qv::test::waitUntil(
                [&] {
                    return page->property("variablesShown").toBool()
                        && page->property("pending").toInt() == 0
                        && (!page->property("previewData").toString().isEmpty()
                            || !page->property("previewErrors").toList().isEmpty());
                },
                qv::test::kPatienceMs));
        }
        return page;
    }

    // Positioners place their items when the next frame is drawn: one is drawn before an
    // item's place is read.
    QPoint settledCentreOf(QQuickItem *target)
    {
        page().widget().grabFramebuffer();
        return centreOf(target);
    }

    // Goes through settledCentreOf(), so a target that has just been moved by a change in the list
    // is hit at its new place.
    void click(QQuickItem *target) { page().click(settledCentreOf(target)); }

    // On a tile of the selector a double click goes on to the options page at once, without the
    // Next button.
    void doubleClick(QQuickItem *target)
    {
        QTest::mouseDClick(
            &page().widget(), Qt::LeftButton, Qt::NoModifier, settledCentreOf(target));
    }

    // Types `text` into the numeric field called `name` and commits it with Return.
    void type(QQuickItem *page, const QString &name, const QString &text)
    {
        // The parameter `page` hides the method page(), which is why the keys below go through
        // `this->page()`.
        QQuickItem *field = within(page, name);
        if (!field)
            return;
        // The click moves the focus into the editor inside the control; the next line relies on
        // that when it asks for the active focus item.
        click(field->property("numericField").value<QQuickItem *>());
        // Emptied first, so that the typed text replaces the old value instead of being inserted
        // into it.
        page->window()->activeFocusItem()->setProperty("text", QString());
        QTest::keyClicks(&this->page().widget(), text);
        this->page().key(Qt::Key_Return);
    }

    // Reads the setting itself, not the popup's state, so it shows what has been stored. The ids
    // are joined with ";" in the order they were starred, such as "tray;box"; without the setting
    // the result is empty.
    QString favourites() const
    {
        return settings->get(QStringLiteral("FavoriteDielines"), QString()).toString();
    }

    // GoogleTest makes a new fixture for each test, so the request counts start at zero and
    // changes to the service stay within one test.
    FakeGenerator service;
    // Set by open(), or by the test when the popup comes from the pull action. pageNamed()
    // searches it.
    QObject *popup = nullptr;
};

TEST_F(DielineGenerator, groupsFollowTheCollectionsAndStarsKeepTheFavourites)
{
    // An invalid colour leaves "mailer" without a thumbnail on the service, so its image ends in
    // an error.
    service.dielines[2].thumbnail = QColor();
    load();
    open();
    QQuickItem *page = selector();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(
        popup->findChild<QObject *>(QStringLiteral("popupTitle"))->property("text").toString(),
        QStringLiteral("Select Dieline"));

    // No favourites: the group is hidden; the collections in the order of first appearance.
    QQuickItem *favourites = within(page, QStringLiteral("group0"));
    // The group exists even without favourites and is merely hidden, so it can be found here and
    // watched as it appears later.
    ASSERT_NE(favourites, nullptr);
    EXPECT_FALSE(favourites->isVisible());
    EXPECT_EQ(itemNamed(within(page, QStringLiteral("group1")), QStringLiteral("groupTitle"))
                  ->property("text"),
        QStringLiteral("Boxes"));
    EXPECT_EQ(itemNamed(within(page, QStringLiteral("group2")), QStringLiteral("groupTitle"))
                  ->property("text"),
        QStringLiteral("Trays"));
    // Next needs a selected tile, and Back has nothing to return to on the first page.
    QQuickItem *next = within(page, QStringLiteral("nextButton"));
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(within(page, QStringLiteral("backButton"))->isEnabled());

    // Thumbnails load; one the service lacks shows the error text over grey.
    QQuickItem *box = within(page, QStringLiteral("dieline-1-0"));
    QQuickItem *mailer = within(page, QStringLiteral("dieline-1-1"));
    ASSERT_TRUE(box && mailer);
    // An Image's status is 1 when ready and 3 on an error. Both tiles must have reached their end
    // state before the picture is taken, or the pixels below would show one that is still loading.
    EXPECT_TRUE(qv::test::waitUntil(
        [&] {
            return itemNamed(box, QStringLiteral("thumbnail"))->property("status").toInt() == 1
                && itemNamed(mailer, QStringLiteral("thumbnail"))->property("status").toInt() == 3;
        },
        qv::test::kPatienceMs));
    const QImage picture = this->page().grab(QStringLiteral("selector"));
    // The service's thumbnail for "box" is plain dark cyan, so its centre tells that the picture
    // was drawn.
    EXPECT_TRUE(
        near(picture.pixel(centreOf(itemNamed(box, QStringLiteral("thumbnail")))), Qt::darkCyan));
    // The point 12 pixels in from the tile's corner lies on the grey backing when there is one, so
    // the same point tells the two tiles apart.
    EXPECT_FALSE(near(picture.pixel(box->mapToScene(QPointF(12, 12)).toPoint()), "#dddddd"))
        << "the grey shows only without a thumbnail";
    EXPECT_TRUE(near(picture.pixel(mailer->mapToScene(QPointF(12, 12)).toPoint()), "#dddddd"));

    // A click selects and hands the focus to Next; another click moves the selection.
    click(box);
    EXPECT_TRUE(box->property("selected").toBool());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(next->hasActiveFocus());
    click(mailer);
    EXPECT_FALSE(box->property("selected").toBool());
    EXPECT_TRUE(mailer->property("selected").toBool());

    // Stars add to the end of the favourites, stored at once.
    click(within(within(page, QStringLiteral("dieline-2-0")), QStringLiteral("favoriteButton")));
    // The local `favourites` is the group's item and hides the method, hence `this->`.
    EXPECT_EQ(this->favourites(), QStringLiteral("tray"));
    EXPECT_TRUE(favourites->isVisible());
    click(within(box, QStringLiteral("favoriteButton")));
    // "box" comes before "tray" in the service's list but was starred later, so it stands second.
    EXPECT_EQ(this->favourites(), QStringLiteral("tray;box"));
    EXPECT_TRUE(box->property("favorite").toBool());
    // Group 0 holds copies: "Tray" is now both dieline-0-0 and dieline-2-0, and the star of either
    // changes the same favourite.
    QQuickItem *firstFavourite = within(page, QStringLiteral("dieline-0-0"));
    EXPECT_EQ(firstFavourite->property("name").toString(), QStringLiteral("Tray"));
    this->page().grab(QStringLiteral("favourites"));

    // The star of a favourite's copy takes it off the list and unmarks the original.
    click(within(firstFavourite, QStringLiteral("favoriteButton")));
    EXPECT_EQ(this->favourites(), QStringLiteral("box"));
    EXPECT_FALSE(within(page, QStringLiteral("dieline-2-0"))->property("favorite").toBool());
    // Looked up again instead of using `firstFavourite`, as the first place in the group now
    // belongs to another dieline.
    EXPECT_EQ(within(page, QStringLiteral("dieline-0-0"))->property("name").toString(),
        QStringLiteral("Tuck Box"));

    // The next opening starts with the stored favourites.
    this->page().key(Qt::Key_Escape);
    // The old popup has to be gone first, or open() could find it again by its name instead of the
    // new one.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("dielineGeneratorPopup")) == nullptr; },
        qv::test::kPatienceMs));
    open();
    page = selector();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(within(page, QStringLiteral("group0"))->isVisible());
    EXPECT_EQ(within(page, QStringLiteral("dieline-0-0"))->property("name").toString(),
        QStringLiteral("Tuck Box"));
    // The missing thumbnail is asked for again on this opening. Its failure has to be in before
    // the warnings are counted: one from each of the two openings makes 2.
    QQuickItem *thumbnail = itemNamed(within(page, QStringLiteral("dieline-1-1")), "thumbnail");
    ASSERT_TRUE(waitUntil(
        [&] { return thumbnail->property("status").toInt() == 3; }, qv::test::kPatienceMs));
    EXPECT_EQ(this->page().dropWarnings(QStringLiteral("thumbnails/mailer.png")), 2)
        << "the Image reports each missing thumbnail";
}

TEST_F(DielineGenerator, optionsFollowTheVariablesAndPreviewsSendTheParameters)
{
    load();
    open();
    doubleClick(within(selector(), QStringLiteral("dieline-1-0")));
    QQuickItem *page = options();
    ASSERT_NE(page, nullptr);
    // The title is made from the collection and the dieline's name, here "Boxes" and "Tuck Box".
    EXPECT_EQ(popup->findChild<QObject *>(QStringLiteral("popupTitle"))->property("text"),
        QStringLiteral("Configure Boxes Tuck Box Dieline"));

    // One control per variable but the paper thickness (and the unknown type); lengths in the
    // display unit, the bool with its title, the option at its index.
    EXPECT_EQ(
        within(page, QStringLiteral("length-Width"))->property("text"), QStringLiteral("12.50"));
    EXPECT_EQ(
        within(page, QStringLiteral("length-Width"))->property("units"), QStringLiteral("pt"));
    EXPECT_EQ(
        within(page, QStringLiteral("length-Height"))->property("text"), QStringLiteral("12.00"));
    QQuickItem *lid = within(page, QStringLiteral("bool-Lid"));
    EXPECT_TRUE(lid->property("checked").toBool());
    EXPECT_EQ(lid->property("text"), QStringLiteral("With lid"));
    EXPECT_EQ(within(page, QStringLiteral("option-Style"))->property("currentText"),
        QStringLiteral("Fancy"));
    // itemNamed() and not within(), because finding nothing is the right result here and within()
    // would fail the test.
    EXPECT_EQ(itemNamed(page, QStringLiteral("length-Paper Thickness")), nullptr);
    EXPECT_EQ(itemNamed(page, QStringLiteral("length-Ignored")), nullptr);

    // "Paper Thickness" turns the paper block on and bounds the thickness (4.535 pt to 3).
    EXPECT_TRUE(within(page, QStringLiteral("paperBlock"))->isVisible());
    QQuickItem *thickness = within(page, QStringLiteral("paperThickness"));
    // The starting thickness is the default paper's, brought into the variable's range of 0.5 to
    // 3. The value 1 that the service gives is not taken.
    EXPECT_EQ(thickness->property("text"), QStringLiteral("3.00"));
    EXPECT_EQ(thickness->property("from").toDouble(), 0.5);
    EXPECT_EQ(thickness->property("to").toDouble(), 3.0);

    // Every starting value went out in one preview, lengths as the service reads them.
    EXPECT_EQ(service.count("preview4"), 1);
    const std::map<QString, QString> first = service.queryOf("preview4");
    // The spelling matters, as the maps are compared as text. A width of 12.5 goes out with two
    // decimals as "12.50" and a whole 12 without any. The option is sent by its text, not its
    // index, and the variable of unknown type is left out. The two flips are sent although the
    // service doesn't list them.
    const std::map<QString, QString> expected { { "Width", "12.50" }, { "Height", "12" },
        { "Lid", "true" }, { "Style", "Fancy" }, { "Paper Thickness", "3" }, { "FlipH", "false" },
        { "FlipV", "false" } };
    EXPECT_EQ(first, expected);

    // The preview at half its pixel size, centred.
    QQuickItem *preview = within(page, QStringLiteral("previewImage"));
    ASSERT_TRUE(
        waitUntil([&] { return preview->property("status").toInt() == 1; }, qv::test::kPatienceMs));
    // At half size, 120 by 80 stands for a service picture of 240 by 160 pixels.
    EXPECT_EQ(preview->width(), 120);
    EXPECT_EQ(preview->height(), 80);
    EXPECT_EQ(preview->opacity(), 1.0);
    EXPECT_FALSE(within(page, QStringLiteral("previewLoading"))->isVisible());
    EXPECT_FALSE(within(page, QStringLiteral("previewError"))->isVisible());
    QImage picture = this->page().grab(QStringLiteral("options"));
    EXPECT_TRUE(near(picture.pixel(centreOf(preview)), service.previewColour));
    QQuickItem *area = within(page, QStringLiteral("previewArea"));
    // Four pixels from the left edge lies beside the centred picture, so the area's own background
    // shows there.
    EXPECT_TRUE(
        near(picture.pixel(area->mapToScene(QPointF(4, area->height() / 2)).toPoint()), "#F0F0F0"));

    // Each change sends the parameters again; values are kept within their range.
    type(page, QStringLiteral("length-Width"), QStringLiteral("20.25"));
    // queryOf() counts from 0, so the second preview has index 1. Waiting for the exact count
    // first makes sure that the request read next has arrived; the steps below go on in the same
    // way up to the fifth.
    ASSERT_TRUE(waitUntil([&] { return service.count("preview4") == 2; }, qv::test::kPatienceMs));
    EXPECT_EQ(service.queryOf("preview4", 1)["Width"], QStringLiteral("20.25"));
    type(page, QStringLiteral("length-Height"), QStringLiteral("500"));
    ASSERT_TRUE(waitUntil([&] { return service.count("preview4") == 3; }, qv::test::kPatienceMs));
    // 500 is above the maximum of 100, so the maximum is sent.
    EXPECT_EQ(service.queryOf("preview4", 2)["Height"], QStringLiteral("100"));
    click(lid);
    ASSERT_TRUE(waitUntil([&] { return service.count("preview4") == 4; }, qv::test::kPatienceMs));
    EXPECT_EQ(service.queryOf("preview4", 3)["Lid"], QStringLiteral("false"));
    type(page, QStringLiteral("paperThickness"), QStringLiteral("0.75"));
    ASSERT_TRUE(waitUntil([&] { return service.count("preview4") == 5; }, qv::test::kPatienceMs));
    EXPECT_EQ(service.queryOf("preview4", 4)["Paper Thickness"], QStringLiteral("0.75"));
}

TEST_F(DielineGenerator, previewErrorsShowAsPlainTextAndPendingPreviewsFade)
{
    // Set before the popup opens, so that the very first preview comes back with errors and
    // options() settles on those instead of a picture.
    service.previewEmpty = true;
    service.previewErrors
        = QStringList { QStringLiteral("Too <b>wide</b> & tall"), QStringLiteral("Lid") };
    load();
    open();
    doubleClick(within(selector(), QStringLiteral("dieline-2-0")));
    QQuickItem *page = options();
    ASSERT_NE(page, nullptr);

    EXPECT_TRUE(within(page, QStringLiteral("previewError"))->isVisible());
    QQuickItem *errors = within(page, QStringLiteral("previewErrors"));
    QQuickItem *firstText = nullptr;
    // The error texts can be made a little later than the list that holds them, so the first one
    // is waited for and kept in `firstText`.
    ASSERT_TRUE(waitUntil(
        [&] {
            return (firstText = itemNamed(errors, QStringLiteral("previewErrorText"))) != nullptr;
        },
        qv::test::kPatienceMs));
    // The tags and the "&" have to show as the service wrote them; read as rich text, "<b>" would
    // vanish and make the word bold.
    EXPECT_EQ(firstText->property("text"), QStringLiteral("Too <b>wide</b> & tall"));
    EXPECT_EQ(firstText->property("textFormat").toInt(), Qt::PlainText);
    const QImage picture = this->page().grab(QStringLiteral("preview-errors"));
    // Four pixels up and left of the text is still within the coloured box around it.
    EXPECT_TRUE(near(picture.pixel(firstText->mapToScene(QPointF(-4, -4)).toPoint()), "#BB372A"));

    // A preview on its way: the picture fades and "Loading..." shows until it comes.
    service.previewEmpty = false;
    service.previewErrors.clear();
    // Requests are served as usual, but the preview's reply is held back. This is put in place
    // only now because options() above needed the first preview to be answered.
    service.respond = [this](const qv::test::GeneratorRequest &request) {
        qv::test::GeneratorResponse response = service.serve(request);
        response.hold = request.path.contains("preview4");
        return response;
    };
    // Any change of the parameters asks for a new preview; the flip is a plain one that needs no
    // typing.
    click(within(page, QStringLiteral("flipH")));
    ASSERT_TRUE(waitUntil([&] { return service.count("preview4") == 2; }, qv::test::kPatienceMs));
    EXPECT_EQ(service.queryOf("preview4", 1)["FlipH"], QStringLiteral("true"));
    EXPECT_EQ(page->property("pending").toInt(), 1);
    EXPECT_TRUE(within(page, QStringLiteral("previewLoading"))->isVisible());
    // A settled preview has an opacity of 1, so 0.25 is the faded state of a picture that is being
    // replaced.
    EXPECT_EQ(within(page, QStringLiteral("previewImage"))->opacity(), 0.25);
    this->page().grab(QStringLiteral("preview-pending"));

    // Closed meanwhile: the reply that never comes changes nothing.
    this->page().key(Qt::Key_Escape);
    // The popup has to go away although its request is still open.
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("dielineGeneratorPopup")) == nullptr; },
        qv::test::kPatienceMs));
}

// The parameters of a "generator:///?" id, decoded.
std::map<QString, QString> itemsOf(const QString &id)
{
    // Without a "?" indexOf() gives -1 and the whole text is read as the query. A key that occurs
    // twice keeps its last value.
    std::map<QString, QString> items;
    const QUrlQuery query(id.mid(id.indexOf(QLatin1Char('?')) + 1));
    // Decoding happens after the split at "&", so a value written as "1%262" comes out whole as
    // "1&2".
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        items[key] = value;
    return items;
}

TEST_F(DielineGenerator, generateWithoutAPaperVariableStillSendsTheInternalPaper)
{
    // These defaults are set before the page is loaded. "Tray" has no paper variable, so they are
    // the paper the generated element should get.
    settings->set(QStringLiteral("DefaultPaperThickness"), QStringLiteral("thick"));
    settings->set(QStringLiteral("DefaultPaperFluteDirection"), QStringLiteral("Vertical"));
    settings->set(QStringLiteral("DefaultPaperSideTint"), QStringLiteral("#102030"));
    load();
    // From the pull popup's choice (Scene > Pull, so no tooltip of the receive button shows
    // over the generator).
    emit controller->menuScenePull();
    QObject *pull = waitFor(QStringLiteral("pullPopup"));
    ASSERT_NE(pull, nullptr);
    ASSERT_TRUE(
        waitUntil([&] { return pull->property("opened").toBool(); }, qv::test::kPatienceMs));
    click(within(
        page().widget().quickWindow()->contentItem(), QStringLiteral("onlineGeneratorButton")));
    // open() isn't used here, so the member has to be set by hand for selector() and options() to
    // find their pages.
    popup = waitFor(QStringLiteral("dielineGeneratorPopup"));
    ASSERT_NE(popup, nullptr);
    doubleClick(within(selector(), QStringLiteral("dieline-2-0")));
    QQuickItem *page = options();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(within(page, QStringLiteral("paperBlock"))->isVisible());
    // The paper thickness is not a variable of "Tray", so it must not reach the service; it is
    // found again below under an internal name in the saved id.
    EXPECT_EQ(service.queryOf("preview4").count(QStringLiteral("Paper Thickness")), 0u);

    // The new element is added at the end, so the old count is also its index.
    const int before = elementCount();
    click(within(page, QStringLiteral("generateButton")));
    ASSERT_TRUE(waitUntil([&] { return elementCount() == before + 1; }, qv::test::kPatienceMs));
    // The element can come in before the popup has gone.
    EXPECT_TRUE(waitUntil([&] { return find(QStringLiteral("dielineGeneratorPopup")) == nullptr; },
        qv::test::kPatienceMs));
    const auto element = elementAt(before);
    const QString id = element->get_savedUri();
    EXPECT_TRUE(id.startsWith(QStringLiteral("generator:///?"))) << id.toStdString();
    std::map<QString, QString> items = itemsOf(id);
    // Compared as a number, since its spelling isn't the point here, and then taken out so that
    // the rest can be compared as text.
    EXPECT_EQ(items["internalPaperThickness"].toDouble(), controller->defaultPaperThickness());
    items.erase(QStringLiteral("internalPaperThickness"));
    // The whole map is compared, so an extra parameter fails as well as a missing one. The name
    // joins collection and dieline, "Trays" and "Tray", and the flute is saved as a number: "2"
    // belongs to the "Vertical" set above.
    const std::map<QString, QString> expected { { "Depth", "30" }, { "Width", "40" },
        { "FlipH", "false" }, { "FlipV", "false" }, { "id", "tray" }, { "name", "Trays Tray" },
        { "internalPaperSideImage", controller->defaultSideImage() },
        { "internalPaperSideTint", "#102030" }, { "internalFlute", "2" } };
    EXPECT_EQ(items, expected);

    // The provider posted the parameters and the element has the service's layout and paper.
    ASSERT_EQ(service.count("layout.json"), 1);
    // The layout is the last request made, so its body is at the end of the list.
    EXPECT_TRUE(service.requests.back().body.contains("Depth=30"));
    EXPECT_EQ(element->dieline()->dieline()->folds.size(), 1u);
    EXPECT_EQ(element->get_flute(), quorvel::Vertical);
    EXPECT_EQ(element->get_sideTintColor(), QColor(0x10, 0x20, 0x30));
}

TEST_F(DielineGenerator, generatedElementReopensItsOptionsWithEverySavedValue)
{
    load();
    open();
    doubleClick(within(selector(), QStringLiteral("dieline-1-0")));
    QQuickItem *page = options();
    ASSERT_NE(page, nullptr);
    // Width, lid, style and thickness are moved off their starting values, so that a value lost on
    // reopening shows up as the service's own. The height stays at 12 to show that an untouched
    // value is kept too.
    type(page, QStringLiteral("length-Width"), QStringLiteral("20.25"));
    click(within(page, QStringLiteral("bool-Lid")));
    QQuickItem *style = within(page, QStringLiteral("option-Style"));
    click(style->property("comboBox").value<QQuickItem *>());
    // "Fancy" is the second option, so one step up reaches "Plain"; Return takes it.
    this->page().key(Qt::Key_Up);
    this->page().key(Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return style->property("currentText") == QStringLiteral("Plain"); },
        qv::test::kPatienceMs));
    type(page, QStringLiteral("paperThickness"), QStringLiteral("2.5"));
    click(within(page, QStringLiteral("generateButton")));
    ASSERT_TRUE(waitUntil([&] { return elementCount() == 1; }, qv::test::kPatienceMs));
    const auto element = elementAt(0);
    const std::map<QString, QString> saved = itemsOf(element->get_savedUri());
    EXPECT_EQ(saved.at("Width"), QStringLiteral("20.25"));
    EXPECT_EQ(saved.at("Lid"), QStringLiteral("false"));
    EXPECT_EQ(saved.at("Style"), QStringLiteral("Plain"));
    EXPECT_EQ(saved.at("Paper Thickness"), QStringLiteral("2.5"));
    // With a paper variable the thickness is saved twice, once for the service and once for the
    // element's own paper, and both have to agree.
    EXPECT_EQ(saved.at("internalPaperThickness"), QStringLiteral("2.5"));
    // The pull action below opens the options of the selected element, so the new element has to
    // be selected first.
    ASSERT_TRUE(waitUntil([&] { return controller->selectedElementStore() == element.get(); },
        qv::test::kPatienceMs));

    // Pulling the generated element again opens its options at once, in today's unit, with
    // every saved value and the element's paper.
    settings->set(QStringLiteral("Units"), QStringLiteral("cm"));
    // Popups are shown through a queue, so the old one has to be gone before the next is asked
    // for.
    ASSERT_TRUE(
        waitUntil([&] { return !evaluate(QStringLiteral("Utils.popups.isShown()")).toBool(); },
            qv::test::kPatienceMs));
    emit controller->menuScenePull();
    popup = waitFor(QStringLiteral("dielineGeneratorPopup"));
    page = options();

    ASSERT_NE(page, nullptr);
    // The selector lies beneath the options page although it was not shown first; this is what the
    // Back button below returns to.
    EXPECT_EQ(
        popup->findChild<QQuickItem *>(QStringLiteral("generatorStack"))->property("depth"), 2);
    QQuickItem *width = within(page, QStringLiteral("length-Width"));
    // 20.25 pt x 2.54 / 72 = 0.714 cm.
    EXPECT_EQ(width->property("text"), QStringLiteral("0.714"));
    EXPECT_EQ(width->property("units"), QStringLiteral("cm"));
    EXPECT_FALSE(within(page, QStringLiteral("bool-Lid"))->property("checked").toBool());
    EXPECT_EQ(within(page, QStringLiteral("option-Style"))->property("currentText"),
        QStringLiteral("Plain"));
    // 2.5 pt x 2.54 / 72 = 0.088 cm.
    EXPECT_EQ(
        within(page, QStringLiteral("paperThickness"))->property("text"), QStringLiteral("0.088"));
    const std::map<QString, QString> sent
        = service.queryOf("preview4", service.count("preview4") - 1);
    // The saved value is sent, not the rounded text: 0.714 cm read back would be about 20.24 pt.
    EXPECT_EQ(sent.at("Width"), QStringLiteral("20.25"));
    EXPECT_EQ(sent.at("Height"), QStringLiteral("12"));
    EXPECT_EQ(sent.at("Paper Thickness"), QStringLiteral("2.5"));
    this->page().grab(QStringLiteral("reopened"));

    // Another dieline chosen by hand starts from the service's values.
    click(within(page, QStringLiteral("backButton")));
    QQuickItem *list = pageNamed(QStringLiteral("dielineSelector"));
    ASSERT_NE(list, nullptr);
    doubleClick(within(list, QStringLiteral("dieline-2-0")));
    page = options();
    ASSERT_NE(page, nullptr);
    // "Tray" has a "Width" as well, but the saved 20.25 must not carry over to it. It starts at
    // the service's 40 pt, and 40 x 2.54 / 72 = 1.411 cm.
    EXPECT_EQ(
        within(page, QStringLiteral("length-Width"))->property("text"), QStringLiteral("1.411"));
    EXPECT_EQ(service.queryOf("preview4", service.count("preview4") - 1).at("Width"),
        QStringLiteral("40"));
}

TEST_F(DielineGenerator, unreachableServiceShowsTheErrorPage)
{
    // The system picks a free port, and the server closes again at the end of the block. Nothing
    // listens on that port afterwards, so the connection is refused at once instead of running
    // into a timeout.
    quint16 port = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
        port = closed.serverPort();
    }
    // Replaces the address from SetUp(), before the page is loaded.
    settings->set(
        QStringLiteral("OnlineGeneratorUrl"), QStringLiteral("http://127.0.0.1:%1/api").arg(port));
    load();
    open();
    QQuickItem *page = pageNamed(QStringLiteral("dielineError"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(popup->findChild<QObject *>(QStringLiteral("popupTitle"))->property("text"),
        QStringLiteral("Error"));
    EXPECT_EQ(within(page, QStringLiteral("errorText"))->property("text"),
        QStringLiteral(
            "Unknown error. Make sure your Internet connection works fine and try again"));
    this->page().grab(QStringLiteral("error"));
    click(within(page, QStringLiteral("closeButton")));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("dielineGeneratorPopup")) == nullptr; },
        qv::test::kPatienceMs));
}

TEST_F(DielineGenerator, listArrivingAfterTheCloseIsIgnored)
{
    // Holds back the reply to the list alone, so the selector stays in its loading state for as
    // long as the test needs.
    service.respond = [this](const qv::test::GeneratorRequest &request) {
        qv::test::GeneratorResponse response = service.serve(request);
        response.hold = request.path.endsWith("/dielines");
        return response;
    };
    load();
    open();
    // Not selector(), which would wait for the loading to end.
    QQuickItem *page = pageNamed(QStringLiteral("dielineSelector"));
    ASSERT_NE(page, nullptr);
    // The request has to have reached the service before the popup closes, or there would be no
    // late reply to test.
    ASSERT_TRUE(waitUntil([&] { return service.count("/dielines") == 1; }, qv::test::kPatienceMs));
    EXPECT_TRUE(within(page, QStringLiteral("loadingDielines"))->isVisible());
    this->page().grab(QStringLiteral("loading"));

    this->page().key(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("dielineGeneratorPopup")) == nullptr; },
        qv::test::kPatienceMs));
    // Holding ends before the popup opens again, so that the second list is answered normally.
    service.respond
        = [this](const qv::test::GeneratorRequest &request) { return service.serve(request); };
    // Lets the held reply go now that the popup which asked for it has closed.
    service.release();
    open();
    page = selector();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(within(page, QStringLiteral("loadingDielines"))->isVisible());
    // The second opening asks for the list itself; it doesn't use the late reply to the first.
    EXPECT_EQ(service.count("/dielines"), 2);
}

TEST_F(DielineGenerator, paperPresetSetsThePaperWithinTheBounds)
{
    // Puts the built-in presets in place, so that the menu's entries and their order don't depend
    // on stored ones.
    controller->paperTypes()->setItems(PaperTypes::Manager::readBuiltIn());
    load();
    open();
    doubleClick(within(selector(), QStringLiteral("dieline-1-0")));
    QQuickItem *page = options();
    ASSERT_NE(page, nullptr);
    // The tint before the choice, so that the white below is seen to come from the preset.
    EXPECT_EQ(page->property("sideTint").value<QColor>(), QColor("#fde5bd"));

    // The menu lists the presets by name; choosing one sets thickness, tint, texture and flute.
    QStringList names;
    // Has to be ready before the click: the menu is answered while the click is still being
    // handled, and the check right after it relies on that.
    qv::test::ModalAnswer answer(qv::test::ModalAnswer::ofClass<QMenu>(), [&](QWidget *menu) {
        for (QAction *action : menu->actions())
            names << action->text();
        // The first Down highlights the first entry, "Zero thickness".
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    click(within(page, QStringLiteral("presetsButton")));
    ASSERT_TRUE(answer.answered());
    EXPECT_TRUE(names.contains(QStringLiteral("B flute"))) << names.join(", ").toStdString();
    // The preset's thickness of zero is below the variable's minimum, so the page takes 0.5.
    ASSERT_TRUE(waitUntil(
        [&] { return page->property("paperThickness").toDouble() == 0.5; }, qv::test::kPatienceMs));
    EXPECT_EQ(
        within(page, QStringLiteral("paperThickness"))->property("text"), QStringLiteral("0.50"));
    EXPECT_EQ(page->property("sideTint").value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(page->property("sideImage").toString(), QString());
    // The preset changes several paper values but sends one new preview.
    ASSERT_TRUE(waitUntil([&] { return service.count("preview4") == 2; }, qv::test::kPatienceMs));
    EXPECT_EQ(service.queryOf("preview4", 1).at("Paper Thickness"), QStringLiteral("0.5"));
}

// A number typed far beyond either end of each length's declared range sends that end, in
// every display unit: the previews and "Generate" alike. The bounds of "Depth" and of the paper
// lie where the text shown in each unit rounds outwards, and "Depth" also off the service's
// two-decimal grid.
TEST_F(DielineGenerator, valuesBeyondTheRangeSendItsEndsInEveryUnit)
{
    // Added as the third of the "Boxes", so its tile is dieline-1-2. The ends of "Depth" have
    // three decimals while such lengths are sent with two: 5.003 has to become 5.01 and 1990.058
    // has to become 1990.05, as rounding to the nearest would give 5.00 and 1990.06, both outside
    // the range. The paper's thickness keeps its third decimal.
    service.dielines.push_back({ "carton", "Carton", "Boxes",
        { length("Width", 100, 10, 2000), length("Depth", 100, 5.003, 1990.058),
            length("Paper Thickness", 1, 0.233, 2.058) } });
    // One text typed into the three fields, and what the service should then get for each.
    struct End
    {
        const char *typed;
        std::map<QString, QString> sent;
    };
    const End ends[] = {
        { "1e9", { { "Width", "2000" }, { "Depth", "1990.05" }, { "Paper Thickness", "2.058" } } },
        { "-1e9", { { "Width", "10" }, { "Depth", "5.01" }, { "Paper Thickness", "0.233" } } },
    };
    // Picks out the three lengths so that they can be compared at once. A missing one becomes an
    // empty text, which shows up as a difference instead of throwing from at().
    const auto sentOf = [](const std::map<QString, QString> &items) {
        std::map<QString, QString> lengths;
        for (const char *name : { "Width", "Depth", "Paper Thickness" })
            lengths[name] = items.count(name) ? items.at(name) : QString();
        return lengths;
    };
    load();
    for (const char *unit : { "points", "millimeters", "centimeters", "inches" }) {
        // Changed while no popup is open, so the next one starts in this unit.
        settings->set(QStringLiteral("Units"), QString::fromLatin1(unit));
        for (const End &end : ends) {
            // Names the unit and the typed number in a failure, as the same checks run eight
            // times.
            SCOPED_TRACE(std::string(unit) + " " + end.typed);
            open();
            doubleClick(within(selector(), QStringLiteral("dieline-1-2")));
            QQuickItem *page = options();
            ASSERT_NE(page, nullptr);
            for (const char *field : { "length-Width", "length-Depth", "paperThickness" })
                type(page, QString::fromLatin1(field), QString::fromLatin1(end.typed));
            const auto lastPreview = [&] {
                return sentOf(service.queryOf("preview4", service.count("preview4") - 1));
            };
            // Each field can send a preview of its own, so the wait is for the last one to match
            // and not for a count. Its result is left aside: the comparison after it prints both
            // maps if they differ.
            waitUntil(
                [&] { return page->property("pending").toInt() == 0 && lastPreview() == end.sent; },
                qv::test::kPatienceMs);
            EXPECT_EQ(lastPreview(), end.sent);

            // Read afresh in each round, since the elements of earlier rounds stay in the scene.
            const int before = elementCount();
            click(within(page, QStringLiteral("generateButton")));
            ASSERT_TRUE(
                waitUntil([&] { return elementCount() == before + 1; }, qv::test::kPatienceMs));
            // The next round opens the popup under the same name, so this one has to be gone.
            ASSERT_TRUE(
                waitUntil([&] { return find(QStringLiteral("dielineGeneratorPopup")) == nullptr; },
                    qv::test::kPatienceMs));
            const std::map<QString, QString> items = itemsOf(elementAt(before)->get_savedUri());
            EXPECT_EQ(sentOf(items), end.sent);
            EXPECT_EQ(items.at("internalPaperThickness"), end.sent.at("Paper Thickness"));
            // The "&" closes the value: "Width=10" alone would also match "Width=100".
            EXPECT_TRUE(service.requests.back().body.contains(
                "Width=" + end.sent.at("Width").toLatin1() + "&"))
                << service.requests.back().body.toStdString();
        }
    }
}

TEST_F(DielineGenerator, savedValuesTheVariablesCannotTakeFallBack)
{
    load();
    // An ordinary sample is enough, because its saved id is replaced below by one that belongs to
    // the generator.
    const auto element = pullSample(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));
    ASSERT_NE(element, nullptr);
    // Written by hand: an unknown option, a bool that is not "true", a length out of range, a
    // value with an encoded "&".
    element->set_savedUri(
        QStringLiteral("generator:///?id=box&Style=Gold&Lid=yes&Width=500&Height=1%262"));
    // The pull action opens the options of the selected element, so it is selected after its id
    // has been changed.
    controller->setSelectedElement(element.get());
    emit controller->menuScenePull();
    popup = waitFor(QStringLiteral("dielineGeneratorPopup"));
    QQuickItem *page = options();
    ASSERT_NE(page, nullptr);
    // An unknown option falls back to the first one, not to the service's starting value, which is
    // "Fancy".
    EXPECT_EQ(within(page, QStringLiteral("option-Style"))->property("currentText"),
        QStringLiteral("Plain"));
    // Anything but "true" reads as false, even though the service's own value for the lid is true.
    EXPECT_FALSE(within(page, QStringLiteral("bool-Lid"))->property("checked").toBool());
    // 500 is brought down to the maximum of 100 and not dropped for the starting value of 12.5.
    EXPECT_EQ(
        within(page, QStringLiteral("length-Width"))->property("text"), QStringLiteral("100.00"));
    // The first preview already carries the corrected values. The height "1%262" decodes to "1&2",
    // which is no number, so the service's 12 takes its place.
    const std::map<QString, QString> sent = service.queryOf("preview4");
    EXPECT_EQ(sent.at("Width"), QStringLiteral("100"));
    EXPECT_EQ(sent.at("Height"), QStringLiteral("12")) << "a saved text that is no number";
}

} // namespace
