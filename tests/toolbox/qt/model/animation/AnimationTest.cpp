/*
 * Exercises keyframe animation of document properties. A timeline holds one animation per dotted
 * property path, an animation holds keys, and a value at a given time is blended between the keys
 * around it by an interpolator found by type and name in a process-wide registry. The document's
 * own value acts as the key at time zero unless a real key sits there. The first tests cover
 * curves and registry alone; the later ones build a document with an undo stack and check queries,
 * undo, snapshots and saving. Registration has to happen before any such document is created.
 */
#include "toolbox/qt/model/animation/Animation.h"
#include "toolbox/qt/model/animation/Key.h"
#include "toolbox/qt/model/animation/Timeline.h"

#include "tests/support/TestHelpers.h"
#include "toolbox/error/exception.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/registerStoreType.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "toolbox/qt/registerMetaTypes.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QUndoStack>

#include <climits>
#include <vector>

namespace animtest {

using toolbox::qt::model::animation::Timeline;

// A child store with one double, so that a nested path such as "leaf.height" can be animated.
class Leaf : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(double height READ height NOTIFY heightChanged)

public:
    Q_INVOKABLE explicit Leaf(toolbox::qt::model::Document *doc)
        : DataStore(doc)
    {
        registerDataProperty("height", 0.0, boundNone(), boundNone(), Value);
    }
    double height() const { return getDoubleProperty(QStringLiteral("height")); }

signals:
    void heightChanged();
};

// The animated model: values of every interpolated type, one that no interpolator handles, a
// child store, and the timeline itself, so that it is saved with the document.
class Scene : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(double angle READ angle NOTIFY angleChanged)
    Q_PROPERTY(float scale READ scale NOTIFY scaleChanged)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    Q_PROPERTY(animtest::Leaf *leaf READ leaf NOTIFY leafChanged)
    Q_PROPERTY(
        toolbox::qt::model::animation::Timeline *timeline READ timeline NOTIFY timelineChanged)

public:
    Q_INVOKABLE explicit Scene(toolbox::qt::model::Document *doc)
        : DataStore(doc)
    {
        using toolbox::qt::model::create;
        using toolbox::qt::model::variantFromStore;
        // The C++ type of each default matters, because the animated property's type decides which
        // interpolators apply: 1.0f makes "scale" a float, whereas 1.0 would make it a double.
        registerDataProperty("count", 0, boundNone(), boundNone(), Value);
        registerDataProperty("angle", 0.0, -180.0, 180.0, Value);
        registerDataProperty("scale", 1.0f, boundNone(), boundNone(), Value);
        registerDataProperty("label", QString(), boundNone(), boundNone(), Value);
        registerDataProperty(
            "leaf", variantFromStore(create<Leaf>(doc)), boundNone(), boundNone(), Submodel);
        registerDataProperty("timeline", variantFromStore(create<Timeline>(doc)), boundNone(),
            boundNone(), Submodel);
    }

    int count() const { return get_dataProperty(QStringLiteral("count")).toInt(); }
    double angle() const { return getDoubleProperty(QStringLiteral("angle")); }
    float scale() const { return get_dataProperty(QStringLiteral("scale")).toFloat(); }
    QString label() const { return get_dataProperty(QStringLiteral("label")).toString(); }
    // The pointer is borrowed; the property of this scene holds the store.
    Leaf *leaf() const { return submodel<Leaf>("leaf").get(); }
    Timeline *timeline() const { return submodel<Timeline>("timeline").get(); }

signals:
    void countChanged();
    void angleChanged();
    void scaleChanged();
    void labelChanged();
    void leafChanged();
    void timelineChanged();
};

// A document class that timelines can copy: it has the one-argument constructor.
class SceneDocument : public toolbox::qt::model::Document
{
    Q_OBJECT

public:
    // The stack may be null, as when a document is built just to load into; then there is nowhere
    // to record edits.
    Q_INVOKABLE explicit SceneDocument(toolbox::qt::model::UndoStackPtr undoStack)
        : Document(std::make_shared<toolbox::qt::model::detached::vh>(), {}, undoStack)
    {
        setRoot(toolbox::qt::model::create<Scene>(this));
    }
    // Unchecked cast: it holds as long as the root is the Scene set in the constructor.
    Scene *scene() const { return static_cast<Scene *>(root().get()); }
};

} // namespace animtest

namespace {

using animtest::Scene;
using animtest::SceneDocument;
using toolbox::qt::model::create;
using toolbox::qt::model::DataStore;
using toolbox::qt::model::Document;
using toolbox::qt::model::UndoStackPtr;
using toolbox::qt::model::animation::Animation;
using toolbox::qt::model::animation::IKeyInterpolator;
using toolbox::qt::model::animation::IKeyInterpolatorPtr;
using toolbox::qt::model::animation::Interpolation;
using toolbox::qt::model::animation::Key;
using toolbox::qt::model::animation::KeyInterpolator;
using toolbox::qt::model::animation::Timeline;
// Not `time_t`: that would be ambiguous with the C library's.
using AnimTime = toolbox::qt::model::animation::time_t;

// Registers the store classes as the application's start-up does, and the interpolators the
// tests rely on, once per process: the registry only grows, so every test sees the same one.
void registerOnce()
{
    // A function-local static runs its initializer once. A second pass would throw, since the
    // default interpolator names would already be taken.
    static const bool done = [] {
        toolbox::qt::registerMetaTypes();
        qRegisterMetaType<AnimTime>("toolbox::qt::model::animation::time_t");
        toolbox::qt::model::registerStoreType<Key>();
        toolbox::qt::model::registerStoreType<Animation>();
        toolbox::qt::model::registerStoreType<Timeline>();
        toolbox::qt::model::registerStoreType<animtest::Leaf>();
        toolbox::qt::model::registerStoreType<Scene>();

        Interpolation::registerDefaultInterpolations();
        auto &registry = Interpolation::instance();
        // Sorts before "int.smooth", so it is the first int interpolator.
        registry.registerInterpolator("int.linear", QMetaType::Int,
            std::make_shared<KeyInterpolator<int>>("int.linear", &Interpolation::linear<int>));
        // A type of its own for the name-order checks; the second name sorts first.
        registry.registerInterpolator("short.second", QMetaType::Short,
            std::make_shared<KeyInterpolator<int>>("short.second", &Interpolation::linear<int>));
        // The registry files an interpolator under the type passed here, not under the one it
        // reports itself, so an int interpolator can serve for short.
        registry.registerInterpolator("short.first", QMetaType::Short,
            std::make_shared<KeyInterpolator<int>>("short.first", &Interpolation::linear<int>));
        return true;
    }();
    (void)done;
}

// Runs the call and returns the text of a toolbox exception, or a fixed marker if none came. The
// fatal flag is written only when one is caught, so callers preset it to the opposite of what they
// expect. Other exception types pass through.
template <typename Call> std::string thrownText(Call call, bool *fatal = nullptr)
{
    try {
        call();
    } catch (const toolbox::error::exception &e) {
        if (fatal)
            *fatal = e.fatal;
        return e.what();
    }
    return "(nothing thrown)";
}

// ---- curves ----------------------------------------------------------------------------

enum class eCurve { Linear, Smooth };
enum class eType { Int, Float, Double };

// Numbers are kept as double for all three types and cast in the test. A double holds INT_MIN and
// INT_MAX exactly, so the whole-range case loses nothing.
struct CurveCase
{
    const char *what;
    eCurve curve;
    eType type;
    double from;
    double to;
    double fraction;
    double expected;
};

void PrintTo(const CurveCase &c, std::ostream *os) { *os << c.what; }

class CurveTest : public ::testing::TestWithParam<CurveCase>
{
};

// Int and float results must match exactly; double gets a tolerance of 1e-12. Int results drop the
// fraction instead of rounding: 0 to -5 at 0.3 is -1.5 and gives -1, and smooth 0 to 100 at 0.5 is
// about 70.7 and gives 70. From INT_MIN to INT_MAX at 0.5 the blend is -0.5, hence 0; the distance
// between those ends does not fit in an int.
TEST_P(CurveTest, blendsAsTheCurveSays)
{
    const CurveCase &c = GetParam();
    const bool linear = c.curve == eCurve::Linear;
    switch (c.type) {
    case eType::Int: {
        const int from = int(c.from), to = int(c.to);
        const int got = linear ? Interpolation::linear<int>(from, to, c.fraction)
                               : Interpolation::smooth<int>(from, to, c.fraction);
        EXPECT_EQ(got, int(c.expected));
        break;
    }
    case eType::Float: {
        const float from = float(c.from), to = float(c.to);
        const float got = linear ? Interpolation::linear<float>(from, to, c.fraction)
                                 : Interpolation::smooth<float>(from, to, c.fraction);
        EXPECT_EQ(got, float(c.expected));
        break;
    }
    case eType::Double: {
        const double got = linear ? Interpolation::linear<double>(c.from, c.to, c.fraction)
                                  : Interpolation::smooth<double>(c.from, c.to, c.fraction);
        EXPECT_NEAR(got, c.expected, 1e-12);
        break;
    }
    }
}

// Smooth values ease with sin(u * 90 degrees), pi taken as 3.141592: 10 * sin(pi/4) is therefore
// 7.0710666..., not 7.0710678...
INSTANTIATE_TEST_SUITE_P(Curves, CurveTest,
    ::testing::Values(
        CurveCase { "int linear truncates down", eCurve::Linear, eType::Int, 0, 10, 0.25, 2 },
        CurveCase {
            "int linear truncates toward zero", eCurve::Linear, eType::Int, 0, -5, 0.3, -1 },
        CurveCase { "int linear over the whole range", eCurve::Linear, eType::Int, INT_MIN, INT_MAX,
            0.5, 0 },
        CurveCase { "float linear", eCurve::Linear, eType::Float, 1, 2, 0.5, 1.5 },
        CurveCase { "double linear", eCurve::Linear, eType::Double, 2, 4, 0.75, 3.5 },
        CurveCase { "double linear at zero", eCurve::Linear, eType::Double, 2, 4, 0, 2 },
        CurveCase {
            "double smooth", eCurve::Smooth, eType::Double, 0, 10, 0.5, 7.0710666564709435 },
        CurveCase { "double smooth at zero", eCurve::Smooth, eType::Double, 3, 10, 0, 3 },
        CurveCase { "int smooth", eCurve::Smooth, eType::Int, 0, 100, 0.5, 70 },
        CurveCase { "float smooth", eCurve::Smooth, eType::Float, 2, 4, 0.5, 3.4142134189605713 }),
    qv::test::NameFromWhat());

// The type of the expected value also chooses which interpolator is tested.
struct ConversionCase
{
    const char *what;
    QVariant from;
    QVariant to;
    QVariant expected;
};

void PrintTo(const ConversionCase &c, std::ostream *os) { *os << c.what; }

class InterpolatorConversionTest : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(InterpolatorConversionTest, convertsValuesToItsType)
{
    const ConversionCase &c = GetParam();
    std::unique_ptr<IKeyInterpolator> interpolator;
    switch (c.expected.userType()) {
    case QMetaType::Int:
        interpolator.reset(new KeyInterpolator<int>("i", &Interpolation::linear<int>));
        break;
    case QMetaType::Float:
        interpolator.reset(new KeyInterpolator<float>("f", &Interpolation::linear<float>));
        break;
    default:
        interpolator.reset(new KeyInterpolator<double>("d", &Interpolation::linear<double>));
        break;
    }
    // The type is compared apart from the value, because QVariant equality can convert between
    // numeric types and would accept 4.0 for 4.
    EXPECT_EQ(interpolator->valueType(), c.expected.userType());
    const QVariant got = interpolator->interpolate(c.from, c.to, 0.5);
    EXPECT_EQ(got.userType(), c.expected.userType());
    EXPECT_EQ(got, c.expected);
}

// All cases blend at one half, so the result is the mean of the converted ends: text "4" and 8
// give 6, while "abc" or an invalid variant counts as 0 and gives 4 with 8.
INSTANTIATE_TEST_SUITE_P(Conversions, InterpolatorConversionTest,
    ::testing::Values(ConversionCase { "int of ints", 2, 6, 4 },
        ConversionCase { "int of text", QStringLiteral("4"), 8, 6 },
        ConversionCase { "int of a double", 2.0, 6.0, 4 },
        ConversionCase { "int of bad text counts as zero", QStringLiteral("abc"), 8, 4 },
        ConversionCase { "int of nothing counts as zero", QVariant(), 8, 4 },
        ConversionCase { "float of doubles", 1.0, 2.0, QVariant(1.5f) },
        ConversionCase { "double of ints", 1, 2, 1.5 },
        ConversionCase { "double of text", QStringLiteral("1"), 2.0, 1.5 }),
    qv::test::NameFromWhat());

// ---- the registry ----------------------------------------------------------------------

TEST(Interpolation, defaultsAreTheSmoothCurvesOfEachType)
{
    registerOnce();
    const struct
    {
        int type;
        const char *name;
    } defaults[] = { { QMetaType::Int, "int.smooth" }, { QMetaType::Float, "float.smooth" },
        { QMetaType::Double, "double.smooth" } };
    // The name and type an interpolator reports must agree with the pair it was found under.
    for (const auto &d : defaults) {
        const IKeyInterpolatorPtr found
            = Interpolation::instance().findInterpolator(d.type, d.name);
        ASSERT_TRUE(found) << d.name;
        EXPECT_EQ(found->name(), QByteArray(d.name));
        EXPECT_EQ(found->valueType(), d.type);
    }
    // No linear curve is registered by default.
    EXPECT_FALSE(Interpolation::instance().findInterpolator(QMetaType::Double, "double.linear"));
}

TEST(Interpolation, findsByNameOrTakesTheFirstInNameOrder)
{
    registerOnce();
    const Interpolation &registry = Interpolation::instance();
    // An empty name asks for the first entry in name order. "short.second" was registered earlier,
    // yet "short.first" is returned, so registration order plays no part.
    EXPECT_EQ(registry.findInterpolator(QMetaType::Short, QByteArray())->name(), "short.first");
    EXPECT_EQ(registry.findInterpolator(QMetaType::Short, "short.second")->name(), "short.second");
    EXPECT_EQ(registry.findInterpolator(QMetaType::Int, QByteArray())->name(), "int.linear");
    // A failed lookup returns null instead of throwing, whether the name is unknown, belongs to
    // another type, or the type has no interpolators at all.
    EXPECT_FALSE(registry.findInterpolator(QMetaType::Short, "short.third"));
    EXPECT_FALSE(registry.findInterpolator(QMetaType::Short, "int.linear"));
    EXPECT_FALSE(registry.findInterpolator(QMetaType::QString, QByteArray()));
}

TEST(Interpolation, aNameIsTakenOncePerType)
{
    registerOnce();
    auto &registry = Interpolation::instance();
    const auto another
        = std::make_shared<KeyInterpolator<double>>("other", &Interpolation::linear<double>);
    bool fatal = true;
    const auto again
        = [&] { registry.registerInterpolator("short.first", QMetaType::Short, another); };
    EXPECT_EQ(thrownText(again, &fatal),
        "Name short.first is already taken for the interpolation function, each "
        "interpolator must have unique name.");
    EXPECT_FALSE(fatal);
    // The refused registration must leave the earlier entry in place.
    EXPECT_NE(registry.findInterpolator(QMetaType::Short, "short.first"), another);

    // The same name for another type is another entry. The registry is the process's own, so
    // a later run of this test finds the entry its first run made.
    static const auto forUShort = [&] {
        registry.registerInterpolator("short.first", QMetaType::UShort, another);
        return another;
    }();
    EXPECT_EQ(registry.findInterpolator(QMetaType::UShort, "short.first"), forUShort);
}

// The call stops at its first name, "int.smooth", which registerOnce() has already registered.
TEST(Interpolation, defaultsCannotBeRegisteredTwice)
{
    registerOnce();
    EXPECT_EQ(thrownText([] { Interpolation::registerDefaultInterpolations(); }),
        "Name int.smooth is already taken for the interpolation function, each "
        "interpolator must have unique name.");
}

// ---- stores in a document ---------------------------------------------------------------

class AnimationTest : public ::testing::Test
{
protected:
    // The comma expression registers all types before the stack exists, and so before m_doc,
    // initialized after it, creates its first stores.
    AnimationTest()
        : m_stack((registerOnce(), new QUndoStack))
        , m_doc(m_stack)
    { }
    // This body runs before the members are destroyed. The stack is declared first and so goes
    // last; clearing it here drops the commands while the document they refer to still exists.
    ~AnimationTest() override { m_stack->clear(); }

    Scene *scene() const { return m_doc.scene(); }
    Timeline *timeline() const { return scene()->timeline(); }
    // Changes a property without recording an undo step: the silencer suspends recording until it
    // goes out of scope.
    void setQuietly(const QString &key, const QVariant &value)
    {
        const auto quiet = m_doc.silencer();
        scene()->set_dataProperty(key, value);
    }
    // An animation of the int "count" that blends linearly.
    Animation *linearCount()
    {
        Animation *animation = timeline()->addAnimation(QStringLiteral("count"));
        // Naming the interpolator quietly keeps the undo stack empty, so tests can count commands
        // starting from their first key.
        const auto quiet = m_doc.silencer();
        animation->set_dataProperty(QStringLiteral("interpolator"), QStringLiteral("int.linear"));
        return animation;
    }

    UndoStackPtr m_stack;
    SceneDocument m_doc;
};

// The time property is declared as an unsigned integer but held as a double, which represents
// every 32-bit unsigned value exactly. The value keeps whatever type it was given.
TEST_F(AnimationTest, keyStoresItsTimeAsADoubleAndItsValueUnconverted)
{
    const auto key = create<Key>(&m_doc);
    EXPECT_EQ(QMetaType::type("toolbox::qt::model::animation::time_t"), int(QMetaType::UInt));
    EXPECT_EQ(key->get_dataPropertyInfo(QStringLiteral("time")).metaTypeId, int(QMetaType::UInt));
    EXPECT_EQ(key->time(), 0u);
    EXPECT_FALSE(key->value().isValid());

    // 4000000000 is above the largest signed 32-bit integer, so a detour through int would show up
    // here.
    key->set_time(4000000000u);
    EXPECT_EQ(key->get_dataProperty(QStringLiteral("time")).userType(), int(QMetaType::Double));
    EXPECT_EQ(key->time(), 4000000000u);
    EXPECT_EQ(key->property("time").toUInt(), 4000000000u);
    key->set_dataProperty(QStringLiteral("time"), -3.0);
    EXPECT_EQ(key->time(), 0u); // no time before zero

    QSignalSpy changed(key.get(), &Key::valueChanged);
    key->set_value(QStringLiteral("text"));
    EXPECT_EQ(key->value(), QVariant(QStringLiteral("text")));
    key->set_value(4);
    EXPECT_EQ(key->value().userType(), int(QMetaType::Int));
    key->set_value(4.0); // equal by QVariant, but of another type
    EXPECT_EQ(key->value().userType(), int(QMetaType::Double));
    key->set_value(4.0);
    // Three signals for four calls: the text, the int 4 and the double 4.0 each count as a change,
    // and only the repeated 4.0 does not.
    EXPECT_EQ(changed.count(), 3);

    const QVariant inner(7);
    // This constructor wraps the variant inside another one, where a plain copy would just give an
    // int. The property keeps the wrapper, and value() has to take it off.
    key->set_value(QVariant(QMetaType::QVariant, &inner));
    EXPECT_EQ(key->get_dataProperty(QStringLiteral("value")).userType(), int(QMetaType::QVariant));
    EXPECT_EQ(key->value(), inner);
    EXPECT_EQ(key->value().userType(), int(QMetaType::Int));
}

// Asking again for a path returns the animation it already has. The interpolator comes from the
// property's type, the first by name: "int.linear" sorts before "int.smooth", while double has
// just its smooth default.
TEST_F(AnimationTest, addAnimationPicksTheTypesFirstInterpolatorOnce)
{
    Animation *angle = timeline()->addAnimation(QStringLiteral("angle"));
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->interpolator(), QStringLiteral("double.smooth"));
    EXPECT_EQ(angle->constKeyPath(), QStringLiteral("angle"));
    EXPECT_EQ(timeline()->addAnimation(QStringLiteral("angle")), angle);
    EXPECT_EQ(timeline()->animationForKey(QStringLiteral("angle")), angle);

    EXPECT_EQ(timeline()->addAnimation(QStringLiteral("count"))->interpolator(),
        QStringLiteral("int.linear"));
    EXPECT_EQ(timeline()->addAnimation(QStringLiteral("scale"))->interpolator(),
        QStringLiteral("float.smooth"));
    EXPECT_EQ(timeline()->addAnimation(QStringLiteral("leaf.height"))->interpolator(),
        QStringLiteral("double.smooth"));
    // Five calls made four animations, since "angle" was asked for twice.
    EXPECT_EQ(timeline()->count(), 4);
    EXPECT_EQ(timeline()->animationForKey(QStringLiteral("Angle")), nullptr);
    EXPECT_EQ(m_stack->count(), 0); // animations are not edits
}

// Two separate failures: "label" exists but its text type has no interpolator, while "nothing" is
// not a property at all. Either way the timeline stays empty, nothing is recorded and undo
// recording is on again afterwards.
TEST_F(AnimationTest, addAnimationRefusesATypeWithoutInterpolator)
{
    bool fatal = true;
    EXPECT_EQ(thrownText([&] { timeline()->addAnimation(QStringLiteral("label")); }, &fatal),
        "Can not find interpolator for type presented by path label");
    EXPECT_FALSE(fatal);
    EXPECT_EQ(thrownText([&] { timeline()->addAnimation(QStringLiteral("nothing")); }),
        "Wrong property name: nothing");
    EXPECT_EQ(timeline()->count(), 0);
    EXPECT_EQ(m_stack->count(), 0);
    EXPECT_TRUE(m_doc.isUndoEnabled()); // the silencer was released on the way out
}

// A timeline takes animations and an animation takes keys. Any other store tried here is refused
// with false, not an exception, and leaves the count unchanged.
TEST_F(AnimationTest, listsAcceptOnlyTheirOwnItems)
{
    Animation *animation = timeline()->addAnimation(QStringLiteral("angle"));
    EXPECT_FALSE(timeline()->append(create<Key>(&m_doc)));
    EXPECT_FALSE(animation->append(create<Animation>(&m_doc)));
    EXPECT_FALSE(animation->append(create<animtest::Leaf>(&m_doc)));
    EXPECT_TRUE(animation->append(create<Key>(&m_doc)));
    EXPECT_EQ(timeline()->count(), 1);
    EXPECT_EQ(animation->count(), 1);
}

struct KeyFrame
{
    AnimTime time;
    int value;
};

// One query: the property's value in the document, the keys to add, the time asked for and the
// expected answer.
struct ValueCase
{
    const char *what;
    int documentValue;
    std::vector<KeyFrame> keys; // in the order they are added
    AnimTime t;
    int expected;
};

void PrintTo(const ValueCase &c, std::ostream *os) { *os << c.what; }

class ValueAtTimeTest : public AnimationTest, public ::testing::WithParamInterface<ValueCase>
{
};

// The span around t runs from the latest key at or before it, or from the document's value at time
// zero, to the next key. With document 0 and keys 4 at 10 and 8 at 20, time 5 gives 2 and time 15
// gives 6; from 20 on the answer stays 8.
TEST_P(ValueAtTimeTest, interpolatesBetweenTheKeysAroundT)
{
    const ValueCase &c = GetParam();
    setQuietly(QStringLiteral("count"), c.documentValue);
    Animation *animation = linearCount();
    for (const KeyFrame &key : c.keys)
        animation->addKeyVariant(key.time, key.value);
    const QVariant got = animation->variantForTime(c.t);
    EXPECT_EQ(got.toInt(), c.expected);
    EXPECT_EQ(scene()->count(), c.documentValue); // queries leave the document alone
}

const std::vector<KeyFrame> kTwoKeys { { 10, 4 }, { 20, 8 } };
// The same keys added the other way round must give the same answers, so blending goes by time and
// not by list position.
const std::vector<KeyFrame> kTwoKeysReversed { { 20, 8 }, { 10, 4 } };

INSTANTIATE_TEST_SUITE_P(Values, ValueAtTimeTest,
    ::testing::Values(ValueCase { "no keys at zero", 3, {}, 0, 3 },
        ValueCase { "no keys later", 3, {}, 1000, 3 },
        ValueCase { "from the document value at zero", 0, kTwoKeys, 0, 0 },
        ValueCase { "before the first key", 0, kTwoKeys, 5, 2 },
        ValueCase { "at the first key", 0, kTwoKeys, 10, 4 },
        ValueCase { "between the keys", 0, kTwoKeys, 15, 6 },
        ValueCase { "at the last key", 0, kTwoKeys, 20, 8 },
        ValueCase { "after the last key", 0, kTwoKeys, 25, 8 },
        ValueCase { "long after the last key", 0, kTwoKeys, 4294967295u, 8 },
        ValueCase { "keys added out of order before", 0, kTwoKeysReversed, 5, 2 },
        ValueCase { "keys added out of order between", 0, kTwoKeysReversed, 15, 6 },
        ValueCase { "keys added out of order after", 0, kTwoKeysReversed, 25, 8 },
        ValueCase { "truncates toward zero", 0, { { 10, -5 } }, 3, -1 },
        ValueCase { "a key at time zero hides the document", 100, { { 0, 2 }, { 10, 12 } }, 5, 7 }),
    qv::test::NameFromWhat());

// With no key to blend toward, the current document value holds for all times, up to the largest
// 32-bit one. Changing the height between rounds shows that the value is read afresh for each
// query.
TEST_F(AnimationTest, withoutKeysTheDocumentValueIsTheAnswer)
{
    Animation *animation = timeline()->addAnimation(QStringLiteral("leaf.height"));
    for (const double height : { 0.0, 12.5 }) {
        const auto quiet = m_doc.silencer();
        scene()->leaf()->set_dataProperty(QStringLiteral("height"), height);
        for (const AnimTime t : { 0u, 1u, 500u, 4294967295u })
            EXPECT_EQ(animation->variantForTime(t), QVariant(height)) << t;
    }
}

TEST_F(AnimationTest, smoothCurvesBlendTheirOwnTypes)
{
    Animation *angle = timeline()->addAnimation(QStringLiteral("angle"));
    // The document's angle is 0, so halfway to 10 the eased value is 10 * 0.70710666, about 7.07.
    angle->addKeyVariant(10, 10.0);
    const QVariant got = angle->variantForTime(5);
    EXPECT_EQ(got.userType(), int(QMetaType::Double));
    EXPECT_NEAR(got.toDouble(), 7.0710666564709435, 1e-12);
    // At a key's own time the curve starts from that key: exactly its value, although the
    // eased curve does not quite reach 1 at the end of a span.
    angle->addKeyVariant(20, 20.0);
    EXPECT_EQ(angle->variantForTime(10).toDouble(), 10.0);

    Animation *scale = timeline()->addAnimation(QStringLiteral("scale"));
    // Halfway from 1 to 3 the eased result is 1 + 2 * 0.70710666, about 2.4142133, and it stays a
    // float.
    scale->addKeyVariant(100, 3.0f); // from the document's 1.0
    const QVariant blended = scale->variantForTime(50);
    EXPECT_EQ(blended.userType(), int(QMetaType::Float));
    EXPECT_FLOAT_EQ(blended.toFloat(), 2.4142133f);
}

// The interpolator is looked up when two different values have to be blended. At 5 both ends are 0
// and at 20 the last key holds, so neither needs one; at 15 the blend from 0 to 8 does, and the
// unknown name raises a non-fatal exception.
TEST_F(AnimationTest, anUnknownInterpolatorFailsOnlyWhenABlendIsNeeded)
{
    Animation *animation = linearCount();
    animation->addKeyVariant(10, 0); // equal to the document's value
    animation->addKeyVariant(20, 8);
    {
        const auto quiet = m_doc.silencer();
        // The property accepts the unregistered name; the error comes later, from the lookup.
        animation->set_dataProperty(QStringLiteral("interpolator"), QStringLiteral("int.cubic"));
    }
    EXPECT_EQ(animation->variantForTime(5), QVariant(0)); // equal ends need no curve
    EXPECT_EQ(animation->variantForTime(20), QVariant(8)); // neither does the last key
    bool fatal = true;
    EXPECT_EQ(thrownText([&] { animation->variantForTime(15); }, &fatal),
        "Failed to find interpolator named int.cubic while loading Animation object.");
    EXPECT_FALSE(fatal);
}

// The resolved function may be kept between calls, but it has to match the stored name whichever
// way that name changes, by the setter or by undo.
TEST_F(AnimationTest, theCachedInterpolatorFollowsTheNamedOne)
{
    Animation *animation = timeline()->addAnimation(QStringLiteral("count"));
    const IKeyInterpolatorPtr first = animation->interpolationFunction();
    EXPECT_EQ(first->name(), "int.linear");

    QSignalSpy renamed(animation, SIGNAL(interpolatorChanged()));
    const IKeyInterpolatorPtr smooth
        = Interpolation::instance().findInterpolator(QMetaType::Int, "int.smooth");
    // Setting a function stores its name as an undoable edit and announces it once. Setting the
    // same one again emits nothing.
    animation->setInterpolationFunction(smooth);
    EXPECT_EQ(animation->interpolator(), QStringLiteral("int.smooth"));
    EXPECT_EQ(animation->interpolationFunction(), smooth);
    EXPECT_EQ(renamed.count(), 1);
    animation->setInterpolationFunction(smooth);
    EXPECT_EQ(renamed.count(), 1);

    // Undo renames it back, and the next resolution finds the linear one again.
    m_stack->undo();
    EXPECT_EQ(animation->interpolator(), QStringLiteral("int.linear"));
    EXPECT_EQ(animation->interpolationFunction(), first);
}

// A time does not identify a single key. Each removal takes one key, the earlier added first, so
// value 2 is left after the first call. Removing at a time without a key returns false.
TEST_F(AnimationTest, keysAtTheSameTimeCoexistAndGoOneByOne)
{
    Animation *animation = linearCount();
    animation->addKeyVariant(10, 1);
    animation->addKeyVariant(10, 2);
    animation->addKeyVariant(30, 3);
    EXPECT_EQ(animation->count(), 3);
    EXPECT_TRUE(animation->removeKey(10));
    EXPECT_EQ(std::dynamic_pointer_cast<Key>(animation->at(0))->value(), QVariant(2));
    EXPECT_TRUE(animation->removeKey(10));
    EXPECT_FALSE(animation->removeKey(10));
    EXPECT_FALSE(animation->removeKey(20));
    EXPECT_EQ(animation->count(), 1);
    EXPECT_EQ(animation->variantForTime(40), QVariant(3));
}

// Adding a key sets both its time and its value, yet must appear as one command, so that one undo
// removes the whole key.
TEST_F(AnimationTest, addingAndRemovingKeysAreSingleUndoSteps)
{
    Animation *animation = linearCount();
    animation->addKeyVariant(10, 4);
    ASSERT_EQ(m_stack->count(), 1);
    animation->addKeyVariant(20, 8);
    ASSERT_EQ(m_stack->count(), 2);
    // Kept to compare identity: redo must put the same key object back, not an equal copy, so that
    // later commands and pointers still refer to it.
    const DataStore *second = animation->at(1).get();
    EXPECT_EQ(animation->variantForTime(15), QVariant(6));

    m_stack->undo();
    EXPECT_EQ(animation->count(), 1);
    // With the second key gone, 10 is the last key, so its value 4 also holds at 15.
    EXPECT_EQ(animation->variantForTime(15), QVariant(4));
    m_stack->redo();
    EXPECT_EQ(animation->at(1).get(), second);
    EXPECT_EQ(animation->variantForTime(15), QVariant(6));

    EXPECT_TRUE(animation->removeKey(10));
    EXPECT_EQ(m_stack->count(), 3);
    // Without the key at 10 the span runs from 0 at time 0 to 8 at 20, and its middle is 4.
    EXPECT_EQ(animation->variantForTime(10), QVariant(4)); // document 0 at 0 toward 8 at 20
    m_stack->undo();
    EXPECT_EQ(animation->variantForTime(10), QVariant(4));
    EXPECT_EQ(animation->variantForTime(5), QVariant(2));
    // Undo moves the position within the stack but keeps the command for redo, so the count stays
    // at 3.
    EXPECT_EQ(m_stack->count(), 3);
}

// Editing a key already in the list has to reach the animation's answers at once, both when the
// edit is made and when it is undone or redone.
TEST_F(AnimationTest, keyEditsAreUndoneThroughTheirKeyPath)
{
    Animation *animation = linearCount();
    animation->addKeyVariant(10, 4);
    animation->addKeyVariant(20, 8);
    auto last = std::dynamic_pointer_cast<Key>(animation->at(1));
    const int before = m_stack->count();

    last->set_value(28);
    // Halfway from 4 to 28 is 16.
    EXPECT_EQ(animation->variantForTime(15), QVariant(16));
    // Moving the last key in front of the first reorders the keys at once.
    last->set_time(5);
    // The keys are now 28 at 5 and 4 at 10, so the moved key answers at 5, and the one at 10 has
    // become the last and holds at 25.
    EXPECT_EQ(animation->variantForTime(5), QVariant(28));
    EXPECT_EQ(animation->variantForTime(25), QVariant(4));
    EXPECT_EQ(m_stack->count(), before + 2);
    // The value edit is one plain command, not a macro with child commands.
    EXPECT_EQ(m_stack->command(before)->childCount(), 0);

    // Undo runs backwards: first the time returns to 20 while the value is still 28, then the
    // value returns to 8, which makes the blend at 15 equal to 6 again.
    m_stack->undo();
    EXPECT_EQ(last->time(), 20u);
    EXPECT_EQ(animation->variantForTime(25), QVariant(28));
    m_stack->undo();
    EXPECT_EQ(last->value(), QVariant(8));
    EXPECT_EQ(animation->variantForTime(15), QVariant(6));
    m_stack->redo();
    EXPECT_EQ(animation->variantForTime(15), QVariant(16));
}

// A listener may query the animation from inside the change signal. The time order must already be
// updated by then, or the query could still use the key that has just been removed.
TEST_F(AnimationTest, theKeyOrderIsCurrentWhileTheChangeIsAnnounced)
{
    Animation *animation = linearCount();
    animation->addKeyVariant(10, 4);
    animation->addKeyVariant(20, 8);
    std::vector<int> seen;
    QObject::connect(animation, &DataStore::modelChanged,
        [&] { seen.push_back(animation->variantForTime(25).toInt()); });
    {
        const auto quiet = m_doc.silencer(); // nothing holds the removed key afterwards
        animation->removeKey(20);
    }
    EXPECT_EQ(animation->count(), 1);
    ASSERT_FALSE(seen.empty());
    // Only the key with 4 at 10 is left, so time 25 gives 4. The last notification is the one that
    // counts, as there may be more than one.
    EXPECT_EQ(seen.back(), 4);
}

// ---- the timeline ------------------------------------------------------------------------

TEST_F(AnimationTest, applyStateAtTimeWritesEveryAnimatedPath)
{
    Animation *count = linearCount();
    count->addKeyVariant(10, 4);
    count->addKeyVariant(20, 8);
    timeline()->addAnimation(QStringLiteral("leaf.height"))->addKeyVariant(10, 5.0);

    // A second scene in the same document but not its root. The values come from the timeline's
    // own document and are written here, which leaves the root scene unchanged.
    auto other = create<Scene>(&m_doc);
    timeline()->applyStateAtTime(other, 15);
    // Time 15 lies halfway between 4 and 8, hence 6. The height is past its single key and holds
    // 5.
    EXPECT_EQ(other->count(), 6);
    EXPECT_DOUBLE_EQ(other->leaf()->height(), 5.0);
    EXPECT_EQ(scene()->count(), 0);
    EXPECT_DOUBLE_EQ(scene()->leaf()->height(), 0.0);
}

// A snapshot is a separate document of the same class with animated values set for the requested
// time. Properties without an animation, such as "label", are copied as they are.
TEST_F(AnimationTest, snapshotsAreCopiesAtTheAskedTime)
{
    Animation *count = linearCount();
    count->addKeyVariant(10, 4);
    count->addKeyVariant(20, 8);
    setQuietly(QStringLiteral("label"), QStringLiteral("box"));
    const int recorded = m_stack->count();

    const std::shared_ptr<Document> at15 = timeline()->documentSnapshotAtTime(15);
    ASSERT_TRUE(at15);
    auto *copy = qobject_cast<SceneDocument *>(at15.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &m_doc);
    // The copy has no undo stack, so applying values to it records nothing.
    EXPECT_EQ(copy->undoStack(), nullptr);
    EXPECT_NE(copy->scene(), scene());
    EXPECT_EQ(copy->scene()->count(), 6);
    EXPECT_EQ(copy->scene()->label(), QStringLiteral("box"));
    EXPECT_EQ(copy->scene()->timeline()->count(), 1);
    EXPECT_EQ(scene()->count(), 0); // the edited document is untouched
    EXPECT_EQ(m_stack->count(), recorded);

    // A later request moves the same copy to the new time instead of making another, so whoever
    // still holds the first result now sees 8, not 6.
    EXPECT_EQ(timeline()->documentSnapshotAtTime(25), at15);
    EXPECT_EQ(copy->scene()->count(), 8);
    EXPECT_EQ(timeline()->snapshot(), at15);
}

// Copying is skipped while the source is unchanged; just the animated values are written again.
TEST_F(AnimationTest, snapshotsAreCopiedAgainOnlyAfterTheSourceChanged)
{
    Animation *count = linearCount();
    count->addKeyVariant(10, 4);
    const auto copy = timeline()->documentSnapshotAtTime(10);
    Scene *copied = static_cast<SceneDocument *>(copy.get())->scene();

    // A mark made in the copy alone: it survives until the source is copied over it, which tells
    // whether a new copy took place.
    copied->set_dataProperty(QStringLiteral("label"), QStringLiteral("scribble"));
    timeline()->documentSnapshotAtTime(5);
    EXPECT_EQ(copied->label(), QStringLiteral("scribble")); // no change in the source
    EXPECT_EQ(copied->count(), 2);

    scene()->set_dataProperty(QStringLiteral("label"), QStringLiteral("lid"));
    // After a source change the contents are refreshed inside the same document object, so the
    // pointers taken before stay usable.
    EXPECT_EQ(timeline()->documentSnapshotAtTime(5), copy);
    EXPECT_EQ(copied->label(), QStringLiteral("lid"));
    EXPECT_EQ(copied->count(), 2);

    // The document's value at time 0 comes from the source, not from the copy.
    scene()->set_dataProperty(QStringLiteral("count"), 2);
    timeline()->documentSnapshotAtTime(5);
    // Halfway from the source's new 2 to the key's 4 is 3.
    EXPECT_EQ(copied->count(), 3);
}

// A snapshot constructs a new document of the source's class with the undo stack as its one
// argument. The plain Document offers no such constructor, and unlike a bad path or a missing
// interpolator this error is fatal.
TEST(Timeline, aDocumentClassWithoutTheCopyConstructorCannotBeSnapshot)
{
    registerOnce();
    Document plain(std::make_shared<toolbox::qt::model::detached::vh>(), {});
    plain.setRoot(create<Scene>(&plain));
    bool fatal = false;
    const auto timeline = create<Timeline>(&plain);
    EXPECT_EQ(thrownText([&] { timeline->snapshot(); }, &fatal), "Document construction failed.");
    EXPECT_TRUE(fatal);
}

// ---- saving and loading ------------------------------------------------------------------

TEST_F(AnimationTest, animationsAreSavedAndLoadedWithTheDocument)
{
    Animation *count = linearCount();
    // The keys are added in reverse time order on purpose, to tell the saved list order from the
    // order used for blending.
    count->addKeyVariant(20, 8);
    count->addKeyVariant(10, 4);
    Animation *height = timeline()->addAnimation(QStringLiteral("leaf.height"));
    height->addKeyVariant(10, 10.0);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const auto binary
        = std::make_shared<toolbox::qt::model::serializer::Binary>(m_doc.versionHandler());
    m_doc.serialize(binary, &buffer);
    buffer.close();

    // Braces are needed: with parentheses this line would declare a function. The null stack means
    // that loading has nowhere to record undo steps.
    SceneDocument loaded { UndoStackPtr() };
    // Opening the buffer again puts the read position back to the start of the saved bytes.
    buffer.open(QIODevice::ReadOnly);
    loaded.deserialize(binary, &buffer);

    Timeline *read = loaded.scene()->timeline();
    ASSERT_EQ(read->count(), 2);
    Animation *readCount = read->animationForKey(QStringLiteral("count"));
    ASSERT_NE(readCount, nullptr);
    EXPECT_EQ(readCount->interpolator(), QStringLiteral("int.linear"));
    ASSERT_EQ(readCount->count(), 2);
    // A null result here would mean that the item came back as some other store class than Key.
    const auto firstKey = std::dynamic_pointer_cast<Key>(readCount->at(0));
    ASSERT_TRUE(firstKey);
    EXPECT_EQ(firstKey->time(), 20u); // list order is kept ...
    EXPECT_EQ(firstKey->value(), QVariant(8));
    for (const AnimTime t : { 5u, 15u, 25u }) // ... and time order rebuilt
        EXPECT_EQ(readCount->variantForTime(t), count->variantForTime(t)) << t;

    Animation *readHeight = read->animationForKey(QStringLiteral("leaf.height"));
    ASSERT_NE(readHeight, nullptr);
    EXPECT_EQ(readHeight->interpolator(), QStringLiteral("double.smooth"));
    // The same easing as before saving: halfway from 0 to 10 gives about 7.07.
    EXPECT_NEAR(readHeight->variantForTime(5).toDouble(), 7.0710666564709435, 1e-12);

    // The saved map must spell out full class names under "model_type", list children under
    // "items" and keep the path under "keyPath". Renaming any of these changes the saved format.
    const QVariantMap saved = timeline()->serialize();
    EXPECT_EQ(saved.value("model_type").toString(),
        QStringLiteral("toolbox::qt::model::animation::Timeline"));
    const QVariantMap animation = saved.value("items").toList().value(0).toMap();
    EXPECT_EQ(animation.value("model_type").toString(),
        QStringLiteral("toolbox::qt::model::animation::Animation"));
    EXPECT_EQ(animation.value("keyPath").toString(), QStringLiteral("count"));
    const QVariantMap key = animation.value("items").toList().value(0).toMap();
    EXPECT_EQ(
        key.value("model_type").toString(), QStringLiteral("toolbox::qt::model::animation::Key"));
    // The time goes out as the double it is stored as, not as an unsigned integer.
    EXPECT_EQ(key.value("time").userType(), int(QMetaType::Double));
}

} // namespace

#include "AnimationTest.moc"
