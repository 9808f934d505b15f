/*
 * Checks the providers that stand between model data and input fields, which show a length as a
 * plain number in one display unit shared by the whole process. DataProvider reads and writes a
 * key of a DataStore, and DataProviderQObj does the same for a property of a QObject that has a
 * notify signal. After construction, setupTransformer() must run, since it decides from the
 * current value whether numbers are converted and whether unit changes are followed. Reads then go
 * from model through transformer to field, and writes go the other way, with the store applying
 * its bounds. A unit change at the manager makes length providers announce their values again, so
 * the fixture resets that unit around each test.
 */
#include "toolbox/qt/ui/DataProvider.h"
#include "toolbox/qt/ui/DataProviderQObj.h"
#include "toolbox/qt/ui/DataProvidersManager.h"
#include "toolbox/qt/ui/DataTransformer.h"

#include "toolbox/error/exception.h"
#include "toolbox/paper/paper.h"
#include "toolbox/qt/model/DataStore.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/registerMetaTypes.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QStringList>
#include <QUndoStack>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace units = toolbox::physical::units;
using toolbox::paper::multi_t;
using toolbox::paper::universal_t;
using toolbox::qt::model::create;
using toolbox::qt::model::DataStore;
using toolbox::qt::model::Document;
using toolbox::qt::ui::DataProvider;
using toolbox::qt::ui::DataProviderBase;
using toolbox::qt::ui::DataProviderQObj;
using toolbox::qt::ui::DataProvidersManager;

namespace qv::test::providers {

// T decides what the text may hold: the tests use universal_t for one number with a unit and
// multi_t for sums such as "1_in;3_cm".
template <typename T> T lengthOf(const char *text)
{
    return toolbox::physical::multiUnitFromString<T>(QString::fromLatin1(text));
}

template <typename T> QVariant lengthVariant(const char *text)
{
    return QVariant::fromValue(lengthOf<T>(text));
}

// A model object with a bounded length, an unbounded multi-unit length, a bounded angle and a
// list of plain numbers.
class Sheet : public DataStore
{
public:
    explicit Sheet(Document *doc)
        : DataStore(doc)
    {
        // The arguments are key, initial value, lower bound and upper bound. The bounds are
        // lengths as well, so they are converted for display just like the value.
        registerDataProperty("thickness", lengthVariant<universal_t>("10_mm"),
            lengthVariant<universal_t>("0.1_mm"), lengthVariant<universal_t>("100_mm"), Value);
        // Starts with two units filled, so that a later write can show that both are replaced.
        registerDataProperty(
            "extent", lengthVariant<multi_t>("1_in;3_cm"), boundNone(), boundNone(), Value);
        registerDataProperty("angle", 45.0, -180.0, 180.0, Value);
        registerDataProperty(
            "weights", QVariantList { 1.0, 2.0, 3.0 }, boundNone(), boundNone(), Value);
    }
};

// A plain QObject with an announced length, an announced number and an unannounced number.
class Gauge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(toolbox::paper::universal_t length READ length WRITE setLength NOTIFY lengthChanged)
    Q_PROPERTY(double ratio READ ratio WRITE setRatio NOTIFY ratioChanged)
    Q_PROPERTY(int silent MEMBER m_silent)

public:
    universal_t length() const { return m_length; }
    // Emits without comparing old and new, so each call counts as one change for a connected
    // provider.
    void setLength(const universal_t &length)
    {
        m_length = length;
        emit lengthChanged();
    }
    double ratio() const { return m_ratio; }
    void setRatio(double ratio)
    {
        m_ratio = ratio;
        emit ratioChanged();
    }

signals:
    void lengthChanged();
    void ratioChanged();

private:
    universal_t m_length = lengthOf<universal_t>("10_mm");
    double m_ratio = 0.75;
    // Has no NOTIFY signal, which makes it the property that DataProviderQObj must reject.
    int m_silent = 0;
};

// Minimal handler for building the Document: the version of any data equals the current one.
class Version : public toolbox::qt::model::VersionHandler
{
public:
    Version()
        : VersionHandler({})
    { }
    int versionOf(const QVariantMap &) const override { return 1; }
    int currentVersion() const override { return 1; }
};

DataProvidersManager *manager() { return DataProvidersManager::instance(); }

// Expects `length` to hold `number` in `unit` and nothing in any other unit.
template <typename T> void expectOnlyIn(const T &length, units::length unit, long double number)
{
    // A length has one slot per unit, and NaN marks a slot that is not in use. The field `units`
    // must name the filled slot. Numbers are compared exactly, so a value that went through a
    // conversion and back could fail here.
    EXPECT_EQ(length.units, unit);
    for (int slot = 0; slot < units::kLengthUnitCount; ++slot) {
        if (slot == unit)
            EXPECT_EQ(length.values[slot], number) << "slot " << slot;
        else
            EXPECT_TRUE(std::isnan(length.values[slot])) << "slot " << slot;
    }
}

// Records the names of the four provider signals in the order they are emitted.
class SignalLog
{
public:
    // The connections have no receiver object that would end them, so the log must be alive
    // whenever the provider emits. The tests declare it after the provider and emit nothing once
    // it is gone.
    explicit SignalLog(DataProviderBase &provider)
    {
        QObject::connect(
            &provider, &DataProviderBase::valueChanged, [this] { m_names << "value"; });
        QObject::connect(
            &provider, &DataProviderBase::unitsChanged, [this] { m_names << "units"; });
        QObject::connect(
            &provider, &DataProviderBase::precisionChanged, [this] { m_names << "precision"; });
        QObject::connect(&provider, &DataProviderBase::stepChanged, [this] { m_names << "step"; });
    }
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
};

// A sheet in a document with undo, a gauge, and the display unit back at points around each
// test (the manager is process-wide).
class ProviderTest : public testing::Test
{
protected:
    // The manager outlives each test, so a unit left by an earlier test would otherwise change the
    // numbers expected here.
    void SetUp() override { manager()->setCurrentUnits(units::Points); }
    void TearDown() override { manager()->setCurrentUnits(units::Points); }

    // Made and set up as the application does for QML.
    std::unique_ptr<DataProvider> provide(const QString &key, const QVariantMap &options = {})
    {
        // The order matters: a provider that is only constructed hands out the raw length and
        // ignores unit changes.
        auto provider = std::make_unique<DataProvider>(m_sheet.get(), key, options);
        provider->setupTransformer();
        return provider;
    }
    std::unique_ptr<DataProviderQObj> provideQObj(const QString &property)
    {
        auto provider = std::make_unique<DataProviderQObj>(m_gauge.get(), property);
        provider->setupTransformer();
        return provider;
    }

    // Reads past the providers, straight from the store. A wrong type is reported but does not
    // stop the test, so the comparison that follows may fail as well.
    template <typename T> T stored(const char *key) const
    {
        const QVariant value = m_sheet->get_dataProperty(QString::fromLatin1(key));
        EXPECT_EQ(value.userType(), qMetaTypeId<T>());
        return value.value<T>();
    }

    // The comma expression runs the registration and then yields true. Members are initialised in
    // declaration order, so this one must stay ahead of the sheet, whose properties hold the
    // registered length types.
    bool m_registered = (toolbox::qt::registerMetaTypes(), true);
    // Shared with the document, which lets tests count the undo steps that store changes leave
    // behind.
    toolbox::qt::model::UndoStackPtr m_stack { new QUndoStack };
    Document m_document { std::make_shared<Version>(), {}, m_stack };
    // Holds a pointer to m_document, so it is declared after it and destroyed before it.
    std::shared_ptr<DataStore> m_sheet = create<Sheet>(&m_document);
    std::unique_ptr<Gauge> m_gauge = std::make_unique<Gauge>();
};

// ---- a 10 mm length in each display unit ------------------------------------------------

struct DisplayCase
{
    const char *what;
    // Display unit that is set only after the providers have been created.
    units::length unit;
    double value; // of 10 mm
    const char *units;
    int precision;
    double step;
    double minBound; // of 0.1 mm
    double maxBound; // of 100 mm
};

void PrintTo(const DisplayCase &c, std::ostream *out) { *out << c.what; }

class ProviderDisplayTest : public ProviderTest, public testing::WithParamInterface<DisplayCase>
{
};

// One length is shown through three routes: a bounded store key, an unbounded multi-unit key and a
// plain QObject property. All of them must agree on value, unit text, precision and step.
TEST_P(ProviderDisplayTest, showsTenMillimetresInTheDisplayUnit)
{
    const DisplayCase &row = GetParam();
    // Replaces the initial inch and centimetre sum, so that one row of expectations fits all three
    // providers.
    m_sheet->set_dataProperty("extent", lengthVariant<multi_t>("10_mm"));
    const auto thickness = provide("thickness");
    const auto extent = provide("extent");
    const auto length = provideQObj("length");

    // Comes after the providers were set up in points, so the numbers below depend on their
    // following the change.
    manager()->setCurrentUnits(row.unit);

    const std::vector<DataProviderBase *> all { thickness.get(), extent.get(), length.get() };
    for (DataProviderBase *provider : all) {
        SCOPED_TRACE(provider->metaObject()->className());
        // Read the way QML does, by property name.
        const QVariant value = provider->property("value");
        // QML needs a plain number here; a QVariant that still held a length type would be of no
        // use to a field.
        EXPECT_EQ(value.userType(), QMetaType::Double);
        EXPECT_DOUBLE_EQ(value.toDouble(), row.value);
        EXPECT_EQ(provider->property("units").toString(), QString::fromLatin1(row.units));
        EXPECT_EQ(provider->property("precision").toInt(), row.precision);
        EXPECT_DOUBLE_EQ(provider->property("step").toDouble(), row.step);
        EXPECT_DOUBLE_EQ(provider->property("scale").toDouble(), 1.0);
    }
    // Checked for thickness alone, as it is the one length here that was registered with bounds.
    EXPECT_DOUBLE_EQ(thickness->property("minBound").toDouble(), row.minBound);
    EXPECT_DOUBLE_EQ(thickness->property("maxBound").toDouble(), row.maxBound);
    // Showing converts a copy: the model keeps its millimetres.
    expectOnlyIn(stored<universal_t>("thickness"), units::Millimeters, 10.0L);
}

// 10 mm is 10 / 25.4 inches, and at 72 points to the inch that makes 720 / 25.4, about 28.35 pt.
// Centimetres and inches are coarser units, so they get one more decimal and a step of 0.1 instead
// of 1.0.
INSTANTIATE_TEST_SUITE_P(Units, ProviderDisplayTest,
    testing::Values(
        DisplayCase { "pt", units::Points, 720 / 25.4, "pt", 2, 1.0, 7.2 / 25.4, 7200 / 25.4 },
        DisplayCase { "mm", units::Millimeters, 10.0, "mm", 2, 1.0, 0.1, 100.0 },
        DisplayCase { "cm", units::Centimeters, 1.0, "cm", 3, 0.1, 0.01, 10.0 },
        DisplayCase { "in", units::Inches, 10.0 / 25.4, "in", 3, 0.1, 0.1 / 25.4, 100.0 / 25.4 }),
    NameFromWhat());

// ---- writing a typed number --------------------------------------------------------------

struct WriteCase
{
    const char *what;
    // Display unit of the run. The tests for plain numbers use the same struct.
    units::length unit;
};

void PrintTo(const WriteCase &c, std::ostream *out) { *out << c.what; }

class ProviderWriteTest : public ProviderTest, public testing::WithParamInterface<WriteCase>
{
};

TEST_P(ProviderWriteTest, storesTheNumberAsALengthOfTheDisplayUnit)
{
    const units::length unit = GetParam().unit;
    const auto thickness = provide("thickness");
    const auto extent = provide("extent");
    const auto length = provideQObj("length");
    manager()->setCurrentUnits(unit);

    // Goes through the property system, as a QML binding would.
    thickness->setProperty("value", 2.5);
    extent->setProperty("value", 2.5);
    length->setProperty("value", 2.5);

    // Whatever the units held before (mm; in and cm), only the display unit is left.
    expectOnlyIn(stored<universal_t>("thickness"), unit, 2.5L);
    // This one held inches and centimetres, so both old slots must have been cleared and not just
    // overwritten in part.
    expectOnlyIn(stored<multi_t>("extent"), unit, 2.5L);
    expectOnlyIn(m_gauge->length(), unit, 2.5L);
    EXPECT_DOUBLE_EQ(thickness->getValue().toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(length->getValue().toDouble(), 2.5);
    // The store recorded each change as an undo step.
    EXPECT_EQ(m_stack->count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Units, ProviderWriteTest,
    testing::Values(WriteCase { "pt", units::Points }, WriteCase { "mm", units::Millimeters },
        WriteCase { "cm", units::Centimeters }, WriteCase { "in", units::Inches }),
    NameFromWhat());

TEST_F(ProviderTest, writesAreBoundedByTheStore)
{
    const auto thickness = provide("thickness");
    manager()->setCurrentUnits(units::Centimeters);

    thickness->setValue(50.0); // 500 mm, above the 100 mm bound
    // The store puts its own bound in place of the typed value, so the result is in millimetres
    // although centimetres were typed. It then shows as 10.0 cm.
    expectOnlyIn(stored<universal_t>("thickness"), units::Millimeters, 100.0L);
    EXPECT_DOUBLE_EQ(thickness->getValue().toDouble(), 10.0);

    thickness->setValue(0.001); // 0.01 mm, below the 0.1 mm bound
    // 0.1 has no exact binary form, so 0.1L could differ from the stored number where long double
    // is wider than double. 2.5 and 100 are exact and do not have this problem.
    expectOnlyIn(stored<universal_t>("thickness"), units::Millimeters, 0.1); // read as a double
}

// A missing bound is shown as NaN. A field must not take it for a limit, and 0 would look like a
// real one.
TEST_F(ProviderTest, unboundedLengthShowsNoNumberAsBounds)
{
    const auto extent = provide("extent");
    EXPECT_TRUE(std::isnan(extent->getMinBound().toDouble()));
    EXPECT_TRUE(std::isnan(extent->getMaxBound().toDouble()));
}

// ---- values that are no lengths ----------------------------------------------------------

class ProviderPlainTest : public ProviderTest, public testing::WithParamInterface<WriteCase>
{
};

// Angles and ratios have no length unit, so the display unit must neither convert them nor cause
// any signal.
TEST_P(ProviderPlainTest, passesNumbersThroughInEveryDisplayUnit)
{
    const auto angle = provide("angle");
    const auto ratio = provideQObj("ratio");
    SignalLog angleLog(*angle);
    SignalLog ratioLog(*ratio);

    manager()->setCurrentUnits(GetParam().unit);

    // Checked before the writes below, which change the values and would fill the logs.
    EXPECT_TRUE(angleLog.names().isEmpty());
    EXPECT_TRUE(ratioLog.names().isEmpty());
    for (DataProviderBase *provider : { static_cast<DataProviderBase *>(angle.get()),
             static_cast<DataProviderBase *>(ratio.get()) }) {
        SCOPED_TRACE(provider->metaObject()->className());
        // Placeholder text for a value without a length unit; precision 2 and step 1.0 are the
        // defaults that go with it.
        EXPECT_EQ(provider->getUnits(), QStringLiteral("??"));
        EXPECT_EQ(provider->getPrecision(), 2);
        EXPECT_DOUBLE_EQ(provider->getStep(), 1.0);
    }
    EXPECT_EQ(angle->getValue(), QVariant(45.0));
    EXPECT_EQ(ratio->getValue(), QVariant(0.75));
    EXPECT_EQ(angle->getMinBound(), QVariant(-180.0));
    EXPECT_EQ(angle->getMaxBound(), QVariant(180.0));

    angle->setValue(30.0);
    ratio->setValue(0.5);
    EXPECT_EQ(m_sheet->get_dataProperty("angle"), QVariant(30.0));
    EXPECT_EQ(m_gauge->ratio(), 0.5);
    angle->setValue(500.0);
    // Bounds hold for plain numbers too: 500 is cut to the upper bound of 180.
    EXPECT_EQ(m_sheet->get_dataProperty("angle"), QVariant(180.0));
}

INSTANTIATE_TEST_SUITE_P(Units, ProviderPlainTest,
    testing::Values(WriteCase { "pt", units::Points }, WriteCase { "mm", units::Millimeters },
        WriteCase { "cm", units::Centimeters }, WriteCase { "in", units::Inches }),
    NameFromWhat());

// The index in the key counts from zero, so weights[1] is the second number, 2.0.
TEST_F(ProviderTest, readsAnEntryOfAListProperty)
{
    const auto weight = provide("weights[1]");
    QSignalSpy changed(weight.get(), &DataProviderBase::valueChanged);

    EXPECT_EQ(weight->getValue(), QVariant(2.0));
    // Replaces the whole list with a shorter one. The provider is bound to the entry and not to
    // the old list, so it announces one change and reads the new 7.0.
    m_sheet->set_dataProperty("weights", QVariantList { 1.0, 7.0 });
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(weight->getValue(), QVariant(7.0));
}

// ---- options -------------------------------------------------------------------------------

struct OptionsCase
{
    const char *what;
    // Handed to the provider at construction; options left out keep their defaults.
    QVariantMap options;
    const char *key;
    units::length unit;
    // Expected result in the unit above, which need not equal the number given in the options.
    int precision;
    double step;
    double scale;
};

void PrintTo(const OptionsCase &c, std::ostream *out) { *out << c.what; }

class ProviderOptionsTest : public ProviderTest, public testing::WithParamInterface<OptionsCase>
{
};

TEST_P(ProviderOptionsTest, optionsReplaceTheDefaults)
{
    const OptionsCase &row = GetParam();
    const auto provider = provide(QString::fromLatin1(row.key), row.options);
    manager()->setCurrentUnits(row.unit);

    EXPECT_EQ(provider->getPrecision(), row.precision);
    EXPECT_DOUBLE_EQ(provider->getStep(), row.step);
    EXPECT_DOUBLE_EQ(provider->getScale(), row.scale);
}

// Stated for points and millimetres. For a length in centimetres or inches the provider shifts
// them by one decimal place: precision 4 becomes 5 and step 0.5 becomes 0.05.
const QVariantMap kFinePrecision { { "precision", 4 }, { "step", 0.5 } };
// Text that is no number counts as 0. For thickness in centimetres this gives precision 0 + 1 = 1,
// step 0.0 and scale 0.0, and the defaults do not come back.
const QVariantMap kNotNumbers { { "precision", "many" }, { "step", "fine" }, { "scale", "big" } };

// The angle row keeps 4 and 0.5 even in inches, because the shift applies to lengths only. An
// unknown option has no effect, so that row shows the defaults.
INSTANTIATE_TEST_SUITE_P(Options, ProviderOptionsTest,
    testing::Values(OptionsCase { "length in inches", kFinePrecision, "thickness", units::Inches, 5,
                        0.05, 1.0 },
        OptionsCase {
            "length in cm", kFinePrecision, "thickness", units::Centimeters, 5, 0.05, 1.0 },
        OptionsCase {
            "length in mm", kFinePrecision, "thickness", units::Millimeters, 4, 0.5, 1.0 },
        OptionsCase { "number in inches", kFinePrecision, "angle", units::Inches, 4, 0.5, 1.0 },
        OptionsCase {
            "scale alone", { { "scale", 2.5 } }, "thickness", units::Points, 2, 1.0, 2.5 },
        OptionsCase { "not numbers", kNotNumbers, "thickness", units::Centimeters, 1, 0.0, 0.0 },
        OptionsCase {
            "unknown option", { { "decimals", 5 } }, "angle", units::Points, 2, 1.0, 1.0 }),
    NameFromWhat());

// The provider only passes the factor on. With a scale of 2.5, 10 mm still reads as 10.0 and a
// typed 4.0 is stored as 4 mm.
TEST_F(ProviderTest, scaleIsLeftToTheField)
{
    const auto thickness = provide("thickness", { { "scale", 2.5 } });
    manager()->setCurrentUnits(units::Millimeters);

    EXPECT_DOUBLE_EQ(thickness->getValue().toDouble(), 10.0);
    thickness->setValue(4.0);
    expectOnlyIn(stored<universal_t>("thickness"), units::Millimeters, 4.0L);
}

// ---- change notification -------------------------------------------------------------------

TEST_F(ProviderTest, displayUnitChangeRefreshesEverythingInOrder)
{
    manager()->setCurrentUnits(units::Millimeters);
    const auto thickness = provide("thickness");
    thickness->setupTransformer(); // a second call must not connect twice
    EXPECT_DOUBLE_EQ(thickness->getValue().toDouble(), 10.0);
    EXPECT_EQ(thickness->getUnits(), QStringLiteral("mm"));
    EXPECT_EQ(thickness->getPrecision(), 2);
    SignalLog log(*thickness);

    manager()->setCurrentUnits(units::Centimeters);

    // Exactly four entries: a second connection to the manager would list the signals twice. By
    // the time they arrive, the getters below must already answer in centimetres.
    EXPECT_EQ(log.names(), QStringList({ "value", "units", "precision", "step" }));
    EXPECT_DOUBLE_EQ(thickness->getValue().toDouble(), 1.0);
    EXPECT_EQ(thickness->getUnits(), QStringLiteral("cm"));
    EXPECT_EQ(thickness->getPrecision(), 3);
    EXPECT_DOUBLE_EQ(thickness->getStep(), 0.1);
}

// Setting the current unit again must stay silent at the manager, or each bound field would
// refresh for nothing.
TEST_F(ProviderTest, sameDisplayUnitAgainChangesNothing)
{
    manager()->setCurrentUnits(units::Inches);
    const auto thickness = provide("thickness");
    SignalLog log(*thickness);
    QSignalSpy managerSpy(manager(), &DataProvidersManager::systemUnitsChanged);

    manager()->setCurrentUnits(units::Inches);

    EXPECT_EQ(managerSpy.count(), 0);
    EXPECT_TRUE(log.names().isEmpty());
    EXPECT_EQ(manager()->getCurrentUnits(), units::Inches);
}

// A new value leaves unit, precision and step alone, so "value" is the only signal expected.
// Changes to another key or property must not reach these providers.
TEST_F(ProviderTest, valueChangesAreAnnouncedOnceAndOnlyAsValue)
{
    const auto thickness = provide("thickness");
    const auto length = provideQObj("length");
    SignalLog thicknessLog(*thickness);
    SignalLog lengthLog(*length);

    m_sheet->set_dataProperty("thickness", lengthVariant<universal_t>("20_mm"));
    m_sheet->set_dataProperty("angle", 10.0); // another key: not this provider's change
    m_gauge->setRatio(0.1); // another property
    m_gauge->setLength(lengthOf<universal_t>("1_in"));

    EXPECT_EQ(thicknessLog.names(), QStringList({ "value" }));
    EXPECT_EQ(lengthLog.names(), QStringList({ "value" }));
    // 20 mm is 20 / 25.4 inches, times 72 points per inch, about 56.69 pt.
    EXPECT_DOUBLE_EQ(thickness->getValue().toDouble(), 20.0 * 72 / 25.4);
    EXPECT_DOUBLE_EQ(length->getValue().toDouble(), 72.0);
}

// Covers the state between construction and setupTransformer(): the defaults are in place, the
// value comes out as an unconverted length, and the manager's unit change is not heard.
TEST_F(ProviderTest, providerIsPlainUntilSetUp)
{
    manager()->setCurrentUnits(units::Centimeters);
    DataProvider thickness(m_sheet.get(), "thickness", {});
    SignalLog log(thickness);

    EXPECT_EQ(thickness.getUnits(), QStringLiteral("??"));
    EXPECT_EQ(thickness.getPrecision(), 2);
    EXPECT_EQ(thickness.getValue().userType(), qMetaTypeId<universal_t>());
    manager()->setCurrentUnits(units::Inches);
    EXPECT_TRUE(log.names().isEmpty());
}

// ---- the bound object goes away -------------------------------------------------------------

TEST_F(ProviderTest, providersOfADestroyedStoreReadZeroAndDropWrites)
{
    manager()->setCurrentUnits(units::Centimeters);
    const auto thickness = provide("thickness");
    const auto angle = provide("angle");
    // Created while the sheet exists but set up only after it is gone, to cover a loss between the
    // two steps.
    auto late = std::make_unique<DataProvider>(m_sheet.get(), "thickness", QVariantMap());

    // Providers do not own the store, so it ends here and they must notice that by themselves.
    m_sheet.reset();

    for (DataProvider *provider : { thickness.get(), angle.get() }) {
        EXPECT_EQ(provider->store(), nullptr);
        EXPECT_EQ(provider->getValue(), QVariant(0));
        // Checked on its own because comparing QVariants may convert between number types, so 0.0
        // could pass as equal to 0.
        EXPECT_EQ(provider->getValue().userType(), QMetaType::Int);
        EXPECT_EQ(provider->getMinBound(), QVariant(0));
        // Bounds of 0 and 1 replace the real ones once the store is gone; they are not converted
        // to the display unit.
        EXPECT_EQ(provider->getMaxBound(), QVariant(1));
        provider->setValue(3.0);
    }
    // The dropped writes must not leave undo steps either.
    EXPECT_EQ(m_stack->count(), 0);
    // Set up only now: there is no length left to decide on.
    late->setupTransformer();
    EXPECT_EQ(late->getUnits(), QStringLiteral("??"));
}

TEST_F(ProviderTest, providerOfADestroyedObjectReadsZeroAndDropsWrites)
{
    const auto length = provideQObj("length");
    m_gauge.reset();

    EXPECT_EQ(length->getValue(), QVariant(0));
    length->setValue(3.0);
    // The provider was connected to the manager before its object went away, so a unit change must
    // still be harmless and leave the value at zero.
    manager()->setCurrentUnits(units::Inches);
    EXPECT_EQ(length->getValue(), QVariant(0));
}

// A null store is accepted at construction and gives the same answers as a destroyed one, whereas
// a wrong key on an existing store throws.
TEST_F(ProviderTest, providerWithoutStoreIsInert)
{
    DataProvider provider(nullptr, "thickness", {});
    provider.setupTransformer();

    EXPECT_EQ(provider.getValue(), QVariant(0));
    EXPECT_EQ(provider.getMinBound(), QVariant(0));
    EXPECT_EQ(provider.getMaxBound(), QVariant(1));
    EXPECT_EQ(provider.getUnits(), QStringLiteral("??"));
}

// ---- failures --------------------------------------------------------------------------------

TEST_F(ProviderTest, keyOutsideTheStoreFailsAtConstruction)
{
    try {
        DataProvider provider(m_sheet.get(), "thicknes", {});
        // Reached only if the constructor accepts the misspelt key. An exception of another type
        // would leave the test and be reported by GoogleTest.
        FAIL() << "expected an exception";
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(), "Wrong property name: thicknes");
        EXPECT_FALSE(e.fatal);
    }
}

struct FailureCase
{
    const char *what;
    const char *property;
    // Full text of what(), compared exactly.
    const char *message;
};

void PrintTo(const FailureCase &c, std::ostream *out) { *out << c.what; }

class ProviderQObjFailureTest : public ProviderTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(ProviderQObjFailureTest, constructionThrows)
{
    try {
        DataProviderQObj provider(m_gauge.get(), QString::fromLatin1(GetParam().property));
        FAIL() << "expected an exception";
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(), GetParam().message);
        EXPECT_FALSE(e.fatal);
    }
}

// The message tells the two causes apart: an unknown or empty property name, and a property that
// exists but has no signal to follow.
INSTANTIATE_TEST_SUITE_P(Properties, ProviderQObjFailureTest,
    testing::Values(FailureCase { "undeclared", "lenght", "Wrong property name" },
        FailureCase { "empty name", "", "Wrong property name" },
        FailureCase { "without notify signal", "silent", "Wrong method name" }),
    NameFromWhat());

TEST_F(ProviderTest, propertySignalLookups)
{
    using toolbox::qt::ui::getPropertySignalSignature;
    using toolbox::qt::ui::getSignal;

    // The signature includes the parentheses, while the name() of the method found below does not.
    EXPECT_EQ(
        getPropertySignalSignature(m_gauge.get(), "length"), QStringLiteral("lengthChanged()"));
    // A property without a signal is not an error at this level: the result is a null string, and
    // the provider's constructor is what turns it into an exception.
    EXPECT_TRUE(getPropertySignalSignature(m_gauge.get(), "silent").isNull());
    // The signature is normalised before the search, so the space between the parentheses does no
    // harm.
    EXPECT_EQ(getSignal(m_gauge.get(), "ratioChanged( )").name(), QByteArray("ratioChanged"));
    // ratio() is an ordinary getter and not a signal, so the lookup must refuse it.
    EXPECT_THROW(getSignal(m_gauge.get(), "ratio()"), toolbox::error::exception);
    EXPECT_THROW(getPropertySignalSignature(nullptr, "length"), toolbox::error::exception);
}

// ---- the transformers ------------------------------------------------------------------------

struct ToModelCase
{
    const char *what;
    // As a field might deliver it: a number, text or nothing at all.
    QVariant typed;
    // Expected number in centimetres, the unit this test sets.
    double stored;
};

void PrintTo(const ToModelCase &c, std::ostream *out) { *out << c.what; }

class CurrentUnitsToModelTest : public ProviderTest, public testing::WithParamInterface<ToModelCase>
{
};

TEST_P(CurrentUnitsToModelTest, typedInputBecomesALengthOfTheDisplayUnit)
{
    manager()->setCurrentUnits(units::Centimeters);
    const QVariant single
        = toolbox::qt::ui::DataTransformer_CurrentUnits<universal_t>().toModel(GetParam().typed);
    const QVariant multi
        = toolbox::qt::ui::DataTransformer_CurrentUnits<multi_t>().toModel(GetParam().typed);

    // Stops here on a wrong type, since value<T>() below would then compare something other than
    // the result.
    ASSERT_EQ(single.userType(), qMetaTypeId<universal_t>());
    ASSERT_EQ(multi.userType(), qMetaTypeId<multi_t>());
    expectOnlyIn(single.value<universal_t>(), units::Centimeters, GetParam().stored);
    expectOnlyIn(multi.value<multi_t>(), units::Centimeters, GetParam().stored);
}

// Input that gives no finite number is stored as 0. NaN in particular must not get through,
// because in a length it marks an unused slot and the result would hold no number at all.
INSTANTIATE_TEST_SUITE_P(Inputs, CurrentUnitsToModelTest,
    testing::Values(ToModelCase { "double", QVariant(2.5), 2.5 },
        ToModelCase { "integer", QVariant(3), 3.0 },
        ToModelCase { "number text", QVariant(QStringLiteral("3.5")), 3.5 },
        ToModelCase { "other text", QVariant(QStringLiteral("abc")), 0.0 },
        ToModelCase { "nothing", QVariant(), 0.0 },
        ToModelCase { "not a number", QVariant(std::numeric_limits<double>::quiet_NaN()), 0.0 },
        ToModelCase { "infinity", QVariant(std::numeric_limits<double>::infinity()), 0.0 }),
    NameFromWhat());

// The transformer converts only the length type it was made for. An empty length, the other length
// type, a bare number and an empty variant all show as NaN and not as a misleading 0.
TEST_F(ProviderTest, currentUnitsToInterfaceShowsOnlyItsOwnLengthType)
{
    manager()->setCurrentUnits(units::Centimeters);
    const toolbox::qt::ui::DataTransformer_CurrentUnits<universal_t> transformer;

    EXPECT_DOUBLE_EQ(transformer.toInterface(lengthVariant<universal_t>("10_mm")).toDouble(), 1.0);
    EXPECT_EQ(
        transformer.toInterface(lengthVariant<universal_t>("10_mm")).userType(), QMetaType::Double);
    EXPECT_TRUE(std::isnan(transformer.toInterface(QVariant::fromValue(universal_t())).toDouble()));
    EXPECT_TRUE(std::isnan(transformer.toInterface(lengthVariant<multi_t>("1_cm")).toDouble()));
    EXPECT_TRUE(std::isnan(transformer.toInterface(QVariant(1.0)).toDouble()));
    EXPECT_TRUE(std::isnan(transformer.toInterface(QVariant()).toDouble()));

    const toolbox::qt::ui::DataTransformer passThrough;
    // The base class is the pass-through used for plain values, and it hands them on unchanged in
    // both directions.
    EXPECT_EQ(passThrough.toInterface(QVariant(7)), QVariant(7));
    EXPECT_EQ(passThrough.toModel(QVariant(QStringLiteral("x"))), QVariant(QStringLiteral("x")));
}

// ---- the manager and the QML-facing meta data ------------------------------------------------

TEST_F(ProviderTest, managerIsCallableThroughItsMetaObject)
{
    const QMetaObject &meta = DataProvidersManager::staticMetaObject;
    EXPECT_GE(meta.indexOfMethod("getCurrentUnits()"), 0);
    // The meta object stores the parameter type as text, so this spelling is part of the
    // interface. The calls by name below must use the same one.
    EXPECT_GE(meta.indexOfMethod("setCurrentUnits(paper::units::length)"), 0);
    EXPECT_EQ(manager(), DataProvidersManager::instance());

    units::length unit = units::Inches;
    ASSERT_TRUE(QMetaObject::invokeMethod(
        manager(), "setCurrentUnits", QGenericArgument("paper::units::length", &unit)));
    // Starts with a unit other than the expected one, so Inches can only come from the call.
    units::length current = units::Points;
    ASSERT_TRUE(QMetaObject::invokeMethod(
        manager(), "getCurrentUnits", QGenericReturnArgument("paper::units::length", &current)));
    EXPECT_EQ(current, units::Inches);
}

// Values outside the real units, above or below, must neither change the current unit nor emit a
// signal.
TEST_F(ProviderTest, unknownDisplayUnitIsIgnored)
{
    manager()->setCurrentUnits(units::Millimeters);
    QSignalSpy managerSpy(manager(), &DataProvidersManager::systemUnitsChanged);

    manager()->setCurrentUnits(static_cast<units::length>(units::kNoUnit));
    manager()->setCurrentUnits(static_cast<units::length>(-1));

    EXPECT_EQ(managerSpy.count(), 0);
    EXPECT_EQ(manager()->getCurrentUnits(), units::Millimeters);
}

TEST_F(ProviderTest, fieldsBindToTheseProperties)
{
    struct Expected
    {
        const char *name;
        const char *notify; // empty: constant
        bool writable;
    };
    // In the order the properties are declared, since the loop compares by index.
    const Expected expected[] = { { "value", "valueChanged", true },
        { "units", "unitsChanged", false }, { "precision", "precisionChanged", false },
        { "step", "stepChanged", false }, { "scale", "", false },
        { "minBound", "minBoundChanged", false }, { "maxBound", "maxBoundChanged", false } };
    const QMetaObject &meta = DataProvider::staticMetaObject;
    // Skips what QObject itself declares, such as objectName. Properties inherited from the
    // provider base class are still counted.
    const int first = QObject::staticMetaObject.propertyCount();
    // A property that is added or removed fails here, before the loop could read past the table.
    ASSERT_EQ(meta.propertyCount() - first, 7);
    for (int i = 0; i < 7; ++i) {
        const QMetaProperty property = meta.property(first + i);
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(property.name(), expected[i].name);
        EXPECT_EQ(property.isWritable(), expected[i].writable);
        // For a property without a signal, notifySignal() returns an invalid method whose name is
        // empty, which matches the "" in the table.
        EXPECT_EQ(property.notifySignal().name(), QByteArray(expected[i].notify));
        EXPECT_EQ(property.isConstant(), *expected[i].notify == '\0');
    }
}

} // namespace qv::test::providers

#include "DataProviderTest.moc"
