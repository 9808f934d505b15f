// The "Units" setting in each spelling the program reads: the element's side panel, the
// Settings popup, the Paper Types editor and the dieline editor's rulers show the same unit,
// and one board thickness (held in single precision by the element and the settings' default,
// in double precision by the preset) shows as the same rounded number everywhere.

#include "app/common/PaperTypes.h"
#include "app/common/Settings.h"
#include "app/editor/Item.h"
#include "app/model/QuorvelElement.h"
#include "app/shell/controller/AppController.h"
#include "app/shell/startup/Application.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/support/Patience.h"
#include "toolbox/paper/paper.h"
#include "toolbox/physical/units.h"

#include <QQuickItem>

#include <functional>

#include <gtest/gtest.h>

namespace {

using qv::test::itemNamed;
namespace units = toolbox::physical::units;

const QString kPizzaBox = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");
// The board of the program's default paper, 0.16 cm.
constexpr double kBoardPoints = 4.535;

struct sSpelling
{
    const char *setting;
    units::length unit;
    const char *name; // the unit shown
    const char *board; // the board's thickness as shown
};

void PrintTo(const sSpelling &row, std::ostream *out) { *out << row.setting; }

// The text and unit of a composite numeric field.
struct sShown
{
    QString text;
    QString unit;
};

sShown shownBy(QQuickItem *composite)
{
    if (!composite)
        return { QStringLiteral("(missing)"), QString() };
    auto *field = composite->property("numericField").value<QObject *>();
    return { field ? field->property("text").toString() : QStringLiteral("(no field)"),
        composite->property("units").toString() };
}

class UnitsAcrossPages : public qv::test::MainWindowPage,
                         public ::testing::WithParamInterface<sSpelling>
{
protected:
    void SetUp() override
    {
        qv::test::MainWindowPage::SetUp();
        settings->removeValue(QStringLiteral("DefaultPaperThickness"));
        settings->set(QStringLiteral("Units"), QString::fromLatin1(GetParam().setting));
        // As the program reads the setting at its start.
        Application::applyUnits(settings->get(QStringLiteral("Units"), QVariant()));
        controller->paperTypes()->setItems(
            { QVariantMap { { QStringLiteral("name"), QStringLiteral("Board") },
                { QStringLiteral("thickness"), kBoardPoints } } });
    }

    void TearDown() override
    {
        Application::applyUnits(QStringLiteral("cm"));
        element.reset();
        qv::test::MainWindowPage::TearDown();
    }

    // Opens the popup `name` with `open` and returns it once shown.
    QObject *openPopup(const QString &name, const std::function<void()> &open)
    {
        open();
        QObject *popup = waitFor(name);
        EXPECT_NE(popup, nullptr) << name.toStdString();
        if (popup) {
            EXPECT_TRUE(qv::test::waitUntil(
                [&] { return popup->property("opened").toBool(); }, qv::test::kPatienceMs));
        }
        return popup;
    }

    // Closes the popup with its named button and waits until it has gone.
    void closeWith(QObject *popup, QQuickItem *button)
    {
        ASSERT_NE(button, nullptr);
        bool gone = false;
        QObject::connect(popup, &QObject::destroyed, [&gone] { gone = true; });
        page().click(centreOf(button));
        EXPECT_TRUE(qv::test::waitUntil([&] { return gone; }, qv::test::kPatienceMs));
    }

    static QQuickItem *inPopup(QObject *popup, const QString &name)
    {
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QQuickItem *found = content ? itemNamed(content->parentItem(), name) : nullptr;
        EXPECT_NE(found, nullptr) << "no " << name.toStdString();
        return found;
    }

    std::shared_ptr<app::model::QuorvelElement> element;
};

TEST_P(UnitsAcrossPages, panelsSettingsPaperTypesAndRulersShowOneUnitAndOneRounding)
{
    const sSpelling &row = GetParam();
    const sShown expected { QString::fromLatin1(row.board), QString::fromLatin1(row.name) };
    settings->set(QStringLiteral("LastLeftPanel"), 1);
    load();
    element = pullSample(kPizzaBox);
    ASSERT_NE(element, nullptr);
    // As a new element holds the default board.
    element->set_thickness(toolbox::paper::universal_t(double(4.535f), units::Points));
    ASSERT_TRUE(waitForFolds({ element }));
    controller->setSelectedElement(element.get());

    // The element's side panel.
    auto *properties
        = qobject_cast<QQuickItem *>(waitFor(QStringLiteral("sceneElementProperties")));
    ASSERT_NE(properties, nullptr);
    const sShown panel = shownBy(itemNamed(properties, QStringLiteral("thickness")));
    EXPECT_EQ(panel.text, expected.text);
    EXPECT_EQ(panel.unit, expected.unit);

    // The Settings popup's default thickness.
    QObject *settingsPopup
        = openPopup(QStringLiteral("settingsPopup"), [&] { emit controller->menuFileSettings(); });
    ASSERT_NE(settingsPopup, nullptr);
    const sShown inSettings
        = shownBy(inPopup(settingsPopup, QStringLiteral("DefaultPaperThickness")));
    EXPECT_EQ(inSettings.text, expected.text);
    EXPECT_EQ(inSettings.unit, expected.unit);
    QQuickItem *unitsBox = inPopup(settingsPopup, QStringLiteral("Units"));
    ASSERT_NE(unitsBox, nullptr);
    const QString chosen = unitsBox->property("currentText").toString();
    page().grab(QStringLiteral("settings-") + QLatin1String(row.setting));
    closeWith(settingsPopup, inPopup(settingsPopup, QStringLiteral("settingsCancel")));

    // The Paper Types editor's preset.
    QObject *paperTypes = openPopup(
        QStringLiteral("paperTypesPopup"), [&] { emit controller->menuFilePaperTypes(); });
    ASSERT_NE(paperTypes, nullptr);
    QQuickItem *view = inPopup(paperTypes, QStringLiteral("paperTypesView"));
    ASSERT_NE(view, nullptr);
    view->setProperty("currentIndex", 0);
    const sShown inPaperTypes = shownBy(inPopup(paperTypes, QStringLiteral("thickness")));
    EXPECT_EQ(inPaperTypes.text, expected.text);
    EXPECT_EQ(inPaperTypes.unit, expected.unit);
    page().grab(QStringLiteral("paper-types-") + QLatin1String(row.setting));
    closeWith(paperTypes, inPopup(paperTypes, QStringLiteral("cancelButton")));

    // The dieline editor's rulers count in the unit.
    leftMenuSelect(2);
    auto *canvas = qobject_cast<app::editor::Item *>(waitFor(QStringLiteral("dielineEditorItem")));
    ASSERT_NE(canvas, nullptr);
    EXPECT_DOUBLE_EQ(canvas->unitScale(), 1.0 / units::unitInfo(row.unit).pointsPerUnit);

    // The Settings combo box names the same unit: "points" and "inches" in full.
    const QString full = row.unit == units::Points ? QStringLiteral("points")
        : row.unit == units::Inches                ? QStringLiteral("inches")
                                                   : expected.unit;
    EXPECT_EQ(chosen, full);
}

INSTANTIATE_TEST_SUITE_P(EverySpelling, UnitsAcrossPages,
    ::testing::Values(sSpelling { "pt", units::Points, "pt", "4.54" },
        sSpelling { "points", units::Points, "pt", "4.54" },
        sSpelling { "mm", units::Millimeters, "mm", "1.60" },
        sSpelling { "millimeters", units::Millimeters, "mm", "1.60" },
        sSpelling { "cm", units::Centimeters, "cm", "0.160" },
        sSpelling { "centimeters", units::Centimeters, "cm", "0.160" },
        sSpelling { "in", units::Inches, "in", "0.063" },
        sSpelling { "inches", units::Inches, "in", "0.063" }),
    [](const ::testing::TestParamInfo<sSpelling> &row) { return std::string(row.param.setting); });

} // namespace
