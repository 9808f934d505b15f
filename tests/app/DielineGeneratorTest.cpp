// The online dieline generator popup in the main window's page, against the stand-in service
// on the loopback interface: the selector's groups and favourites, the options made from the
// variables, previews and their errors, "Generate" and reopening a generated element.

#include "tests/app/support/MainWindowPage.h"
#include "app/AppController.h"
#include "app/common/Settings.h"
#include "app/model/QuorvelElement.h"
#include "tests/app/dieline/online/FakeGenerator.h"

#include <QJsonObject>
#include <QNetworkProxy>
#include <QQuickItem>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using qv::test::FakeGenerator;
using qv::test::itemNamed;
using qv::test::near;

QJsonObject length(const char *name, double value, double min, double max)
{
    return { { "type", "length" }, { "name", name }, { "value", value }, { "min", min },
        { "max", max } };
}

class DielineGenerator : public qv::test::MainWindowPage
{
protected:
    void SetUp() override
    {
        qv::test::MainWindowPage::SetUp();
        // Without this a proxy set for the program could take the requests meant for the loopback
        // interface.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        settings->set(QStringLiteral("OnlineGeneratorUrl"), service.base());
        settings->set(QStringLiteral("Units"), QStringLiteral("points"));
        // A list left in the settings would show group0, which the test expects to be hidden at
        // first.
        settings->removeValue(QStringLiteral("FavoriteDielines"));
        // Boxes comes first and again last, with Trays between, so the grouping shows in the item
        // names: box is dieline-1-0, mailer dieline-1-1 and tray dieline-2-0. The invalid colour
        // of mailer goes with the missing thumbnail that the test expects of it.
        service.dielines = {
            { "box", "Tuck Box", "Boxes",
                { length("Width", 12.5, 0, 100), length("Height", 12, 0, 100),
                    QJsonObject { { "type", "bool" }, { "name", "Lid" }, { "value", true },
                        { "title", "With lid" } },
                    QJsonObject { { "type", "option" }, { "name", "Style" },
                        { "options", QJsonArray { "Plain", "Fancy" } }, { "value", 1 } },
                    length("Paper Thickness", 1, 0.5, 3),
                    QJsonObject { { "type", "colour" }, { "name", "Ignored" } } } },
            { "tray", "Tray", "Trays", { length("Depth", 30, 10, 50) } },
            { "mailer", "Mailer", "Boxes", {}, QColor() },
        };
    }

    void TearDown() override
    {
        // Taken out before the base tear-down, so that what SetUp wrote is not left in the
        // settings for a later test.
        settings->removeValue(QStringLiteral("OnlineGeneratorUrl"));
        settings->removeValue(QStringLiteral("Units"));
        settings->removeValue(QStringLiteral("FavoriteDielines"));
        qv::test::MainWindowPage::TearDown();
    }

    // Opens the popup through the queue with `properties` and waits until it shows.
    QObject *open(const QString &properties = QStringLiteral("{}"))
    {
        // `properties` is pasted into the script as source, so it must be a valid JavaScript
        // object literal, such as {}.
        evaluate(QStringLiteral("Utils.popups.show(\"DielineGenerator/DielineGeneratorPopup.qml\", %1)")
                     .arg(properties));
        // Null when the popup does not appear; pageNamed() then fails with a message instead of
        // crashing.
        popup = waitFor(QStringLiteral("dielineGeneratorPopup"));
        if (popup) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }));
        }
        return popup;
    }

    // The current page once it is `name` and its transition has ended.
    QQuickItem *pageNamed(const QString &name)
    {
        QQuickItem *stack
            = popup ? popup->findChild<QQuickItem *>(QStringLiteral("generatorStack")) : nullptr;
        EXPECT_NE(stack, nullptr);
        QQuickItem *current = nullptr;
        // The name alone is not enough: a stack view is busy while a transition runs, and a click
        // or grab could miss items that still move. Each try sets `current` anew, so after a
        // timeout the message below can name the page that was there instead.
        const bool shown = QTest::qWaitFor(
            [&] {
                current = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
                return current && current->objectName() == name && !stack->property("busy").toBool();
            },
            10000);
        EXPECT_TRUE(shown) << "no page " << name.toStdString() << ", but "
                           << (current ? current->objectName().toStdString() : "none") << " "
                           << (current ? current->property("error").toString().toStdString() : "");
        return shown ? current : nullptr;
    }

    // Accepts null and reports it as a failure, so calls can be nested: a missing outer item makes
    // the inner call fail too, without a crash.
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
            EXPECT_TRUE(QTest::qWaitFor([&] { return !page->property("loading").toBool(); }));

        }
        return page;
    }

    // The options page once its variables and first preview are shown.
    QQuickItem *options()
    {
        QQuickItem *page = pageNamed(QStringLiteral("dielineOptions"));
        if (page) {
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return page->property("variablesShown").toBool()
                    && page->property("pending").toInt() == 0;
            }));
        }
        return page;
    }

    void click(QQuickItem *target) { page().click(centreOf(target)); }

    void doubleClick(QQuickItem *target)
    {
        QTest::mouseDClick(&page().widget(), Qt::LeftButton, Qt::NoModifier, centreOf(target));
    }

    // Types `text` into the numeric field called `name` and commits it with Return.
    void type(QQuickItem *page, const QString &name, const QString &text)
    {
        QQuickItem *field = within(page, name);
        if (!field)
            return;
        click(field->property("numericField").value<QQuickItem *>());
        page->window()->activeFocusItem()->setProperty("text", QString());
        QTest::keyClicks(&this->page().widget(), text);
        this->page().key(Qt::Key_Return);
    }

    QString favourites() const
    {
        return settings->get(QStringLiteral("FavoriteDielines"), QString()).toString();
    }

    FakeGenerator service;
    // Refers to a live popup only between open() and its closing; the next open() sets it again.
    QObject *popup = nullptr;
};

TEST_F(DielineGenerator, groupsFollowTheCollectionsAndStarsKeepTheFavourites)
{
    load();
    open();
    QQuickItem *page = selector();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(popup->findChild<QObject *>(QStringLiteral("popupTitle"))->property("text").toString(),
        QStringLiteral("Select Dieline"));

    // No favourites: the group is hidden; the collections in the order of first appearance.
    QQuickItem *favourites = within(page, QStringLiteral("group0"));
    ASSERT_NE(favourites, nullptr);
    EXPECT_FALSE(favourites->isVisible());
    EXPECT_EQ(itemNamed(within(page, QStringLiteral("group1")), QStringLiteral("groupTitle"))
                  ->property("text"),
        QStringLiteral("Boxes"));
    EXPECT_EQ(itemNamed(within(page, QStringLiteral("group2")), QStringLiteral("groupTitle"))
                  ->property("text"),
        QStringLiteral("Trays"));
    QQuickItem *next = within(page, QStringLiteral("nextButton"));
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(within(page, QStringLiteral("backButton"))->isEnabled());

    // Thumbnails load; one the service lacks shows the error text over grey.
    QQuickItem *box = within(page, QStringLiteral("dieline-1-0"));
    QQuickItem *mailer = within(page, QStringLiteral("dieline-1-1"));
    ASSERT_TRUE(box && mailer);
    // An Image's status is 1 when ready and 3 on an error. Both must be settled before the grab,
    // or the picture could catch an image still loading.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return itemNamed(box, QStringLiteral("thumbnail"))->property("status").toInt() == 1
            && itemNamed(mailer, QStringLiteral("thumbnail"))->property("status").toInt() == 3;
    }));
    const QImage picture = this->page().grab(QStringLiteral("selector"));
    // The centre shows the thumbnail's colour, while the point 12 pixels in from the item's corner
    // lies on the area that is grey without a thumbnail.
    EXPECT_TRUE(near(picture.pixel(centreOf(itemNamed(box, QStringLiteral("thumbnail")))),
        Qt::darkCyan));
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
    EXPECT_EQ(this->favourites(), QStringLiteral("tray"));
    EXPECT_TRUE(favourites->isVisible());
    click(within(box, QStringLiteral("favoriteButton")));
    EXPECT_EQ(this->favourites(), QStringLiteral("tray;box"));
    EXPECT_TRUE(box->property("favorite").toBool());
    // tray was starred before box, so it heads group 0 even though Boxes comes first among the
    // collections.
    QQuickItem *firstFavourite = within(page, QStringLiteral("dieline-0-0"));
    EXPECT_EQ(firstFavourite->property("name").toString(), QStringLiteral("Tray"));
    this->page().grab(QStringLiteral("favourites"));

    // The star of a favourite's copy takes it off the list and unmarks the original.
    click(within(firstFavourite, QStringLiteral("favoriteButton")));
    // "tray;box" without tray leaves "box", which moves up to place 0. The items are looked up
    // again because the group has changed.
    EXPECT_EQ(this->favourites(), QStringLiteral("box"));
    EXPECT_FALSE(within(page, QStringLiteral("dieline-2-0"))->property("favorite").toBool());
    EXPECT_EQ(within(page, QStringLiteral("dieline-0-0"))->property("name").toString(),
        QStringLiteral("Tuck Box"));

    // The next opening starts with the stored favourites.
    this->page().key(Qt::Key_Escape);
    // open() finds the popup by name, so the old one must be gone first or it could be taken for
    // the new.
    QTRY_VERIFY(find(QStringLiteral("dielineGeneratorPopup")) == nullptr);
    open();
    page = selector();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(within(page, QStringLiteral("group0"))->isVisible());
    EXPECT_EQ(within(page, QStringLiteral("dieline-0-0"))->property("name").toString(),
        QStringLiteral("Tuck Box"));
    QQuickItem *thumbnail = itemNamed(within(page, QStringLiteral("dieline-1-1")), "thumbnail");
    // The second failure must have happened before the warnings are counted: one for each opening
    // makes two.
    QTRY_COMPARE(thumbnail->property("status").toInt(), 3);
    EXPECT_EQ(this->page().dropWarnings(QStringLiteral("thumbnails/mailer.png")), 2)
        << "the Image reports each missing thumbnail";
}

} // namespace
