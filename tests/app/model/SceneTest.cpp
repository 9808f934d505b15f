/*
 * Tests the camera, scene and rendering parameters as parts of a document: defaults, bounds, the
 * camera record, undo and saving. The fixture hangs both branches under a small root and empties
 * the undo stack, so a test counts just the steps it causes. Tables of cases feed parameterized
 * tests, where a case supplies a change or a value and the test builds the project it acts on. Two
 * rules recur: a parent slot that is saved without undo silences the whole branch below it, and a
 * camera change drops the cached record, so the next read computes a new one.
 */
#include "app/model/Camera.h"
#include "app/model/Metadata.h"
#include "app/model/RenderingParams.h"
#include "app/model/SceneParams.h"
#include "app/model/registerModelTypes.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/registerStoreType.h"
#include "toolbox/qt/model/serializer/Binary.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QSignalSpy>
#include <QUndoStack>

#include <cmath>
#include <functional>

using app::model::Camera;
using app::model::Metadata;
using app::model::RenderingParams;
using app::model::sCameraInfo;
using app::model::SceneParams;
using toolbox::paper::universal_t;
using toolbox::qt::model::DataStore;
using toolbox::qt::model::Document;
using namespace toolbox::physical::units;

namespace qv::test {

// The two branches the project's root model holds: the scene parameters (undoable, the
// default) and the metadata (saved only), registered the same way.
class SceneRoot : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(app::model::SceneParams *sceneParams READ sceneParams NOTIFY sceneParamsChanged)
    Q_PROPERTY(app::model::Metadata *metadata READ metadata NOTIFY metadataChanged)

public:
    // Both children are created for the same document and registered as submodels, so saving and
    // change notices run through this root.
    Q_INVOKABLE explicit SceneRoot(toolbox::qt::model::Document *doc)
        : DataStore(doc)
    {
        using toolbox::qt::model::create;
        using toolbox::qt::model::variantFromStore;
        registerDataProperty("sceneParams", variantFromStore(create<SceneParams>(doc)), boundNone(),
            boundNone(), Submodel);
        registerDataProperty("metadata", variantFromStore(create<Metadata>(doc)), boundNone(),
            boundNone(), Submodel);
        // Comes after the registration because it alters the entry made there. It takes undo away
        // from everything under the metadata, even though the rendering entry inside it is itself
        // registered as undoable.
        setDataPropertyParticipation(QStringLiteral("metadata"), Serialized);
    }

    // Returns a borrowed pointer; the slot keeps ownership, so the pointer must not be used after
    // the slot has been given another store.
    SceneParams *sceneParams() const { return submodel<SceneParams>("sceneParams").get(); }
    Metadata *metadata() const { return submodel<Metadata>("metadata").get(); }

signals:
    void sceneParamsChanged();
    void metadataChanged();
};

} // namespace qv::test

namespace {

using qv::test::SceneRoot;

// The static initializer runs the registration once per process, however many projects are built.
// The bool result lets the call stand in a member initializer.
bool registerTypes()
{
    static const bool done = [] {
        app::model::registerModelTypes();
        using toolbox::qt::model::registerStoreType;
        registerStoreType<Camera>();
        registerStoreType<SceneParams>();
        registerStoreType<RenderingParams>();
        registerStoreType<Metadata>();
        registerStoreType<SceneRoot>();
        return true;
    }();
    return done;
}

// Packs a length with its unit into the variant form in which data properties take lengths.
QVariant lengthOf(double value, length unit)
{
    return toolbox::paper::variantFromUniversal(universal_t(value, unit));
}

// A project-like document with an undo stack that starts empty.
struct Project
{
    Project()
        : registered(registerTypes())
        , stack(new QUndoStack)
        , document(std::make_shared<toolbox::qt::model::detached::vh>(), {}, stack)
        , root(toolbox::qt::model::create<SceneRoot>(&document))
    {
        document.setRoot(root);
        // Clearing comes after the root is set, so that nothing recorded during setup can be
        // counted by a test.
        stack->clear();
    }

    // These accessors walk down from the root at each call, so they also find a camera that has
    // been swapped in later.
    SceneParams &scene() const { return *root->sceneParams(); }
    Camera &camera() const { return *scene().camera(); }
    RenderingParams &rendering() const { return *root->metadata()->rendering(); }

    // Declared first so that the types are registered before the document and the root are
    // created.
    bool registered;
    toolbox::qt::model::UndoStackPtr stack;
    Document document;
    // Loading a document does not update this pointer. A test that deserializes must fetch the
    // root again before using the accessors.
    std::shared_ptr<SceneRoot> root;
};

// NaN equals NaN here: a missing length must read as NaN, not as a number. Unit conversions
// may cost the last bits of a float.
bool same(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // AlmostEquals allows a difference of a few units in the last place. It is false whenever a
    // NaN takes part, which is why NaN is handled before it.
    return testing::internal::FloatingPoint<float>(a).AlmostEquals(
        testing::internal::FloatingPoint<float>(b));
}

// The three arrays run in parallel and must keep the same order; a new field needs an entry in
// each of them and a higher loop limit.
void expectInfo(const sCameraInfo &actual, const sCameraInfo &expected)
{
    const float got[] = { actual.centerX, actual.centerY, actual.centerZ, actual.distance,
        actual.yaw, actual.pitch };
    const float want[] = { expected.centerX, expected.centerY, expected.centerZ, expected.distance,
        expected.yaw, expected.pitch };
    const char *names[] = { "centre x", "centre y", "centre z", "distance", "yaw", "pitch" };
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(same(got[i], want[i])) << names[i] << ": " << got[i] << " != " << want[i];
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The record of an untouched camera: centre at the origin, distance 75 cm, yaw 75 and pitch 30. It
// has to agree with the defaults checked on the single properties below.
const sCameraInfo kDefaultInfo { 0.f, 0.f, 0.f, 75.f, 75.f, 30.f };

} // namespace

// ---- defaults and registration ---------------------------------------------------------

TEST(SceneDefaults, newProjectHoldsTheDocumentedValues)
{
    Project p;
    EXPECT_TRUE(p.scene().drawGrid());
    EXPECT_EQ(p.scene().backgroundFrom(), QColor(0xC8, 0xC8, 0xC8, 255));
    EXPECT_EQ(p.scene().backgroundTo(), QColor(0x64, 0x64, 0x64, 255));
    EXPECT_FALSE(p.scene().schematicMode());
    EXPECT_FALSE(p.scene().showDieline3D());

    const Camera &camera = p.camera();
    EXPECT_EQ(camera.distance(), universal_t(75, Centimeters));
    // The unit is checked separately from the amount, because a length keeps the unit it was given
    // in.
    EXPECT_EQ(camera.distance().units, Centimeters);
    const app::model::UniVector3 &centre = *camera.center();
    for (const universal_t &c : { centre.x(), centre.y(), centre.z() }) {
        EXPECT_EQ(c.units, Centimeters);
        EXPECT_EQ(double(c.values[Centimeters]), 0.0);
    }
    EXPECT_EQ(camera.ypr()->x(), 75.0);
    EXPECT_EQ(camera.ypr()->y(), 30.0);
    EXPECT_EQ(camera.ypr()->z(), 0.0);
    EXPECT_EQ(camera.fov(), 40.0);

    const RenderingParams &r = p.rendering();
    EXPECT_EQ(r.width(), 0);
    EXPECT_EQ(r.height(), 0);
    EXPECT_EQ(r.passes(), 200);
    EXPECT_FALSE(r.transparentBackground());
    EXPECT_FALSE(r.saveToClipboard());
    EXPECT_FALSE(r.saveToFile());
    EXPECT_TRUE(r.fileName().isEmpty());
    // A null QString also counts as empty, so this second check is needed to require a string that
    // is present but empty.
    EXPECT_FALSE(r.fileName().isNull());
}

// The camera's slot in the scene is saved without undo, while the entries inside the camera still
// carry both flags. What switches their undo off is the slot above them, not their own
// registration.
TEST(SceneDefaults, onlyTheCameraIsSavedWithoutUndo)
{
    Project p;
    const auto participation = [](const DataStore &store, const char *key) {
        return int(store.get_dataPropertyInfo(QString::fromLatin1(key)).participation);
    };
    EXPECT_EQ(participation(p.scene(), "camera"), DataStore::Serialized);
    const int both = DataStore::Serialized | DataStore::Undoable;
    for (const char *key : { "drawGrid", "backgroundFrom", "backgroundTo" })
        EXPECT_EQ(participation(p.scene(), key), both) << key;
    for (const char *key : { "center", "distance", "ypr", "fov" })
        EXPECT_EQ(participation(p.camera(), key), both) << key;
    EXPECT_EQ(participation(*p.root->metadata(), "rendering"), both);

    // Children are typed by their Qt properties, so loading can rebuild a missing one.
    EXPECT_EQ(p.scene().get_dataPropertyInfo("camera").metaTypeId, qMetaTypeId<Camera *>());
    EXPECT_EQ(p.root->metadata()->get_dataPropertyInfo("rendering").metaTypeId,
        qMetaTypeId<RenderingParams *>());
    // Silence is inherited: the centre lies two levels below the scene and is silent too, while
    // the scene itself is not.
    EXPECT_TRUE(p.camera().isSilent());
    EXPECT_TRUE(p.camera().center()->isSilent());
    EXPECT_TRUE(p.rendering().isSilent());
    EXPECT_FALSE(p.scene().isSilent());
}

// ---- bounds ----------------------------------------------------------------------------

struct BoundCase
{
    const char *what;
    // A function rather than a reference, because the project does not exist yet when the table is
    // built.
    std::function<DataStore &(const Project &)> store;
    const char *key;
    QVariant given;
    // The expected value after clamping, including its variant type.
    QVariant stored;
};

void PrintTo(const BoundCase &c, std::ostream *out) { *out << c.what; }

class SceneBoundsTest : public testing::TestWithParam<BoundCase>
{
};

TEST_P(SceneBoundsTest, writesAreClampedToTheBounds)
{
    const BoundCase &c = GetParam();
    Project p;
    DataStore &store = c.store(p);
    // Writes by key instead of through a typed setter, so one test body serves doubles, integers
    // and lengths.
    store.set_dataProperty(QString::fromLatin1(c.key), c.given);
    const QVariant &stored = store.get_dataProperty(QString::fromLatin1(c.key));
    // QVariant comparison can convert between number types, so an int stored in place of a double
    // would pass the next line unnoticed.
    EXPECT_EQ(stored.userType(), c.stored.userType());
    EXPECT_EQ(stored, c.stored) << stored.toString().toStdString();
}

const auto cameraStore = [](const Project &p) -> DataStore & { return p.camera(); };
const auto centre = [](const Project &p) -> DataStore & { return *p.camera().center(); };
const auto angles = [](const Project &p) -> DataStore & { return *p.camera().ypr(); };
const auto rendering = [](const Project &p) -> DataStore & { return p.rendering(); };

// Lengths are compared across units: 5 mm is 0.5 cm, below the 1 cm minimum, and becomes 1 cm. A
// length inside the bounds keeps its own unit, so 10 inches (25.4 cm) is stored as 10 inches and
// not converted. The limits differ by property: passes starts at 1, while width accepts 0.
INSTANTIATE_TEST_SUITE_P(Values, SceneBoundsTest,
    testing::Values(BoundCase { "fov above", cameraStore, "fov", 120.0, 90.0 },
        BoundCase { "fov below", cameraStore, "fov", 5.0, 10.0 },
        BoundCase { "fov inside", cameraStore, "fov", 55.5, 55.5 },
        BoundCase { "distance below", cameraStore, "distance", lengthOf(0.5, Centimeters),
            lengthOf(1, Centimeters) },
        BoundCase { "distance above", cameraStore, "distance", lengthOf(20000, Centimeters),
            lengthOf(10000, Centimeters) },
        BoundCase { "distance in inches kept", cameraStore, "distance", lengthOf(10, Inches),
            lengthOf(10, Inches) },
        BoundCase { "distance below in millimetres", cameraStore, "distance",
            lengthOf(5, Millimeters), lengthOf(1, Centimeters) },
        BoundCase { "centre x above", centre, "x", lengthOf(2000, Centimeters),
            lengthOf(1000, Centimeters) },
        BoundCase { "centre z below", centre, "z", lengthOf(-5000, Centimeters),
            lengthOf(-1000, Centimeters) },
        BoundCase {
            "centre y in points kept", centre, "y", lengthOf(72, Points), lengthOf(72, Points) },
        BoundCase { "yaw above", angles, "x", 400.0, 360.0 },
        BoundCase { "yaw below", angles, "x", -400.0, -360.0 },
        BoundCase { "pitch below", angles, "y", -100.0, -90.0 },
        BoundCase { "roll above", angles, "z", 200.0, 180.0 },
        BoundCase { "passes zero", rendering, "passes", 0, 1 },
        BoundCase { "passes above", rendering, "passes", 20000, 10000 },
        BoundCase { "width negative", rendering, "width", -5, 0 },
        BoundCase { "width above", rendering, "width", 5000, 4096 },
        BoundCase { "height above", rendering, "height", 4097, 4096 },
        BoundCase { "height inside", rendering, "height", 1080, 1080 }),
    qv::test::NameFromWhat());

// ---- cameraInfo ------------------------------------------------------------------------

TEST(CameraInfo, newProjectAndCaching)
{
    Project p;
    const auto first = p.camera().cameraInfo();
    ASSERT_TRUE(first);
    expectInfo(*first, kDefaultInfo);
    // Compares the pointers, not the contents: the second call must hand out the very same record.
    EXPECT_EQ(p.camera().cameraInfo(), first); // cached, not recomputed
}

// A change applied to a camera with default values, and the complete record expected afterwards,
// with lengths in centimetres and angles in degrees.
struct InfoCase
{
    const char *what;
    std::function<void(Camera &)> change;
    sCameraInfo expected;
};

void PrintTo(const InfoCase &c, std::ostream *out) { *out << c.what; }

class CameraInfoTest : public testing::TestWithParam<InfoCase>
{
};

TEST_P(CameraInfoTest, anyChangeDropsTheCacheAndTheNextRecordReflectsIt)
{
    const InfoCase &c = GetParam();
    Project p;
    // Reading the record first fills the cache; without this there would be nothing for the change
    // to drop.
    const auto before = p.camera().cameraInfo();
    c.change(p.camera());
    const auto after = p.camera().cameraInfo();
    // The old record is still held here, so a new one cannot land at its address and a differing
    // pointer does mean a new object.
    EXPECT_NE(after, before);
    expectInfo(*after, c.expected);
    expectInfo(*before, kDefaultInfo); // a record handed out earlier stays as it was
}

// Shows the conversion to centimetres: 10 inches give 25.4, and 7200 points are 100 inches, so
// 254. A length without a value turns just its own field into NaN and leaves the others alone.
// Changing fov or roll drops the cache as well, although neither appears in the record, so the
// contents come out the same in a new object.
INSTANTIATE_TEST_SUITE_P(Changes, CameraInfoTest,
    testing::Values(
        InfoCase { "fov is not in the record", [](Camera &c) { c.set_fov(60); }, kDefaultInfo },
        InfoCase {
            "roll is not in the record", [](Camera &c) { c.ypr()->set_z(10); }, kDefaultInfo },
        InfoCase { "distance in inches", [](Camera &c) { c.set_distance(universal_t(10, Inches)); },
            { 0.f, 0.f, 0.f, 25.4f, 75.f, 30.f } },
        InfoCase { "distance in points",
            [](Camera &c) { c.set_distance(universal_t(7200, Points)); },
            { 0.f, 0.f, 0.f, 254.f, 75.f, 30.f } },
        InfoCase { "distance without value", [](Camera &c) { c.set_distance(universal_t()); },
            { 0.f, 0.f, 0.f, kNaN, 75.f, 30.f } },
        InfoCase { "centre in millimetres and points",
            [](Camera &c) {
                // Two different units in one centre: 15 mm become 1.5 and 72 points, which are one
                // inch, become 2.54.
                c.center()->set_dataProperty("x", lengthOf(15, Millimeters));
                c.center()->set_dataProperty("z", lengthOf(72, Points));
            },
            { 1.5f, 0.f, 2.54f, 75.f, 75.f, 30.f } },
        InfoCase { "centre without value",
            [](Camera &c) {
                c.center()->set_dataProperty("y", QVariant::fromValue(universal_t()));
            },
            { 0.f, kNaN, 0.f, 75.f, 75.f, 30.f } },
        InfoCase { "yaw and pitch",
            [](Camera &c) {
                c.ypr()->set_x(-120);
                c.ypr()->set_y(45);
            },
            { 0.f, 0.f, 0.f, 75.f, -120.f, 45.f } },
        InfoCase { "clamped pitch", [](Camera &c) { c.ypr()->set_y(100); },
            { 0.f, 0.f, 0.f, 75.f, 75.f, 90.f } },
        InfoCase { "reset to defaults",
            [](Camera &c) {
                // Moves one property off its default first, so the reset has something to restore.
                c.set_fov(20);
                c.resetToDefault();
            },
            kDefaultInfo }),
    qv::test::NameFromWhat());

TEST(CameraInfo, aMissingChildReadsAsNaNAndIsSkippedOnWrite)
{
    // A damaged file can leave a child slot empty; nothing may crash on it.
    Project p;
    Camera &camera = p.camera();
    // Puts a variant holding no store into the slot, so the camera has to cope with null children
    // both when reading and when writing.
    camera.set_dataProperty("center", toolbox::qt::model::variantFromStore(nullptr));
    camera.set_dataProperty("ypr", toolbox::qt::model::variantFromStore(nullptr));
    expectInfo(*camera.cameraInfo(), { kNaN, kNaN, kNaN, 75.f, kNaN, kNaN });

    // With both children gone, the distance is the one value left to write, and it must still
    // arrive.
    camera.setCamera({ 1.f, 2.f, 3.f, 50.f, 10.f, 20.f });
    EXPECT_EQ(camera.distance(), universal_t(50, Centimeters));
}

// ---- setCamera -------------------------------------------------------------------------

struct SetCameraCase
{
    const char *what;
    // What setCamera receives. It may lie outside the bounds and is also what the cache returns
    // right after the call.
    sCameraInfo given;
    sCameraInfo written; // read back once the next change has dropped the cache
};

void PrintTo(const SetCameraCase &c, std::ostream *out) { *out << c.what; }

class SetCameraTest : public testing::TestWithParam<SetCameraCase>
{
};

TEST_P(SetCameraTest, writesClampedValuesButCachesTheRecordAsGiven)
{
    const SetCameraCase &c = GetParam();
    Project p;
    Camera &camera = p.camera();
    // Roll and fov are not part of the record. Setting them to unusual values first shows that
    // setCamera leaves them alone.
    camera.ypr()->set_z(12);
    camera.set_fov(33);

    camera.setCamera(c.given);
    // The cache returns the record as given, even where the stored values were clamped: with a
    // distance of 20000, this reads 20000 while the property already holds 10000.
    expectInfo(*camera.cameraInfo(), c.given);
    EXPECT_EQ(camera.distance().units, Centimeters);
    EXPECT_EQ(camera.center()->x().units, Centimeters);
    EXPECT_EQ(camera.ypr()->z(), 12.0);
    EXPECT_EQ(camera.fov(), 33.0);

    // A fov change is enough to drop the cache without touching any value in the record, so the
    // next read is computed from the clamped properties.
    camera.set_fov(34);
    expectInfo(*camera.cameraInfo(), c.written);
}

// In the last case four fields hit their limits at once: -1500 and 1001 become -1000 and 1000, yaw
// 720 becomes 360 and pitch 95 becomes 90.
INSTANTIATE_TEST_SUITE_P(Records, SetCameraTest,
    testing::Values(SetCameraCase { "inside the bounds", { 1.5f, -2.f, 3.f, 120.f, 10.f, -20.f },
                        { 1.5f, -2.f, 3.f, 120.f, 10.f, -20.f } },
        SetCameraCase { "distance above", { 0.f, 0.f, 0.f, 20000.f, 75.f, 30.f },
            { 0.f, 0.f, 0.f, 10000.f, 75.f, 30.f } },
        SetCameraCase { "distance below", { 0.f, 0.f, 0.f, 0.25f, 75.f, 30.f },
            { 0.f, 0.f, 0.f, 1.f, 75.f, 30.f } },
        SetCameraCase { "centre and angles beyond", { -1500.f, 1001.f, 0.f, 75.f, 720.f, 95.f },
            { -1000.f, 1000.f, 0.f, 75.f, 360.f, 90.f } }),
    qv::test::NameFromWhat());

TEST(SetCamera, leavesNoUndoStepAndKeepsTheRedoHistory)
{
    Project p;
    // Leaves one undone command on the stack. A QUndoStack discards its redo commands on a push,
    // so any step recorded by setCamera would make the checks below fail.
    p.scene().set_drawGrid(false);
    p.stack->undo();
    ASSERT_TRUE(p.stack->canRedo());

    p.camera().setCamera({ 1.f, 2.f, 3.f, 50.f, 10.f, 20.f });
    EXPECT_EQ(p.stack->count(), 1);
    // Count 1 with index 0 means that the undone command is still there and nothing was added
    // after it.
    EXPECT_EQ(p.stack->index(), 0);
    EXPECT_TRUE(p.stack->canRedo());
    EXPECT_EQ(p.camera().distance(), universal_t(50, Centimeters));
}

TEST(SetCamera, anUndoableCameraMovesInOneStepNamedCamera)
{
    // Outside the scene parameters the camera's changes are recorded: grouped as one step.
    registerTypes();
    toolbox::qt::model::UndoStackPtr stack(new QUndoStack);
    Document document(std::make_shared<toolbox::qt::model::detached::vh>(), {}, stack);
    const auto camera = toolbox::qt::model::create<Camera>(&document);
    // Here the camera is the root itself, so no slot above it silences its changes.
    document.setRoot(camera);
    // Recorded as a step of its own, at index 0. It later shows that undoing the camera move does
    // not reach further back.
    camera->set_fov(50);

    camera->setCamera({ 1.f, 2.f, 3.f, 50.f, 10.f, 20.f });
    ASSERT_EQ(stack->count(), 2);
    EXPECT_EQ(stack->undoText(), QStringLiteral("Camera"));
    // One child per written value: three for the centre, then distance, yaw and pitch. They are
    // undone and redone together.
    EXPECT_EQ(stack->command(1)->childCount(), 6);

    stack->undo();
    // The undo must also drop the record cached by setCamera, otherwise the moved position would
    // still be returned here.
    expectInfo(*camera->cameraInfo(), kDefaultInfo);
    EXPECT_EQ(camera->fov(), 50.0);
    stack->redo();
    expectInfo(*camera->cameraInfo(), { 1.f, 2.f, 3.f, 50.f, 10.f, 20.f });
}

TEST(SetCamera, failsWhileTheCameraIsBeingLoadedAndChangesNothing)
{
    Project p;
    Camera &camera = p.camera();
    // Starts from a complete saved map and changes two entries, so the load alters fov, which
    // triggers the handler, and distance, which the handler inspects.
    QVariantMap saved = camera.serialize();
    saved.insert("fov", 25.0);
    saved.insert("distance", lengthOf(40, Centimeters));

    std::string failure;
    universal_t distanceAfterFailure;
    std::shared_ptr<const sCameraInfo> infoAfterFailure;
    // The signal arrives in the middle of deserializing, which is how the test gets to call
    // setCamera at that moment. The exception is caught inside the handler, because Qt does not
    // support exceptions leaving a slot.
    QObject::connect(&camera, &Camera::fovChanged, [&] {
        try {
            camera.setCamera({ 9.f, 9.f, 9.f, 900.f, 9.f, 9.f });
        } catch (const std::exception &e) {
            failure = e.what();
        }
        // Copied out and compared after the load, so the values show the state right after the
        // failure rather than the final one.
        distanceAfterFailure = camera.distance();
        infoAfterFailure = camera.cameraInfo();
    });
    camera.deserialize(saved, false);

    EXPECT_EQ(failure, "DataStore::blobAction can not be used while de-serializing.");
    // The distance already has its loaded value of 40 when the fov signal fires, and nothing of
    // the rejected 900 has been written.
    EXPECT_EQ(distanceAfterFailure, universal_t(40, Centimeters));
    ASSERT_TRUE(infoAfterFailure);
    expectInfo(*infoAfterFailure, { 0.f, 0.f, 0.f, 40.f, 75.f, 30.f });
    // The record requested during the load must not leave a stale one behind, so it is read once
    // more after loading has finished.
    expectInfo(*camera.cameraInfo(), { 0.f, 0.f, 0.f, 40.f, 75.f, 30.f });
    EXPECT_EQ(camera.fov(), 25.0);
}

// ---- undo participation ----------------------------------------------------------------

struct UndoCase
{
    const char *what;
    std::function<void(const Project &)> change;
    // The number of steps expected on the stack, which is independent of the announcement: a
    // camera change is announced but adds no step.
    int commands;
    bool announced; // the root's modelChanged fires
};

void PrintTo(const UndoCase &c, std::ostream *out) { *out << c.what; }

class SceneUndoTest : public testing::TestWithParam<UndoCase>
{
};

TEST_P(SceneUndoTest, onlyTheViewLooksAreUndoable)
{
    const UndoCase &c = GetParam();
    Project p;
    // Listens at the root, although the changes happen further down, so it also proves that
    // notices travel up through the parents.
    QSignalSpy announcements(p.root.get(), &DataStore::modelChanged);
    c.change(p);
    EXPECT_EQ(p.stack->count(), c.commands);
    // Checks just whether there was an announcement, not how many, since a single case may write
    // several properties.
    EXPECT_EQ(!announcements.isEmpty(), c.announced);
}

// The cases fall into three groups. Grid and background colours add a step and are announced;
// camera and rendering changes are announced without a step; the two view switches, like writing a
// value that is already set, do neither.
INSTANTIATE_TEST_SUITE_P(Changes, SceneUndoTest,
    testing::Values(
        UndoCase { "drawGrid", [](const Project &p) { p.scene().set_drawGrid(false); }, 1, true },
        UndoCase { "backgroundFrom",
            [](const Project &p) { p.scene().set_backgroundFrom(Qt::red); }, 1, true },
        UndoCase { "backgroundTo",
            [](const Project &p) { p.scene().setProperty("backgroundTo", QColor(Qt::blue)); }, 1,
            true },
        UndoCase {
            "same drawGrid", [](const Project &p) { p.scene().set_drawGrid(true); }, 0, false },
        UndoCase { "fov", [](const Project &p) { p.camera().set_fov(60); }, 0, true },
        UndoCase { "distance",
            [](const Project &p) { p.camera().set_distance(universal_t(3, Inches)); }, 0, true },
        UndoCase { "centre",
            [](const Project &p) {
                p.camera().center()->set_dataProperty("y", lengthOf(4, Centimeters));
            },
            0, true },
        UndoCase { "yaw", [](const Project &p) { p.camera().ypr()->set_x(10); }, 0, true },
        UndoCase { "setCamera",
            [](const Project &p) {
                p.camera().setCamera({ 1.f, 2.f, 3.f, 4.f, 5.f, 6.f });
            },
            0, true },
        UndoCase { "camera replaced",
            [](const Project &p) {
                // Replaces the whole child instead of a value inside it. The slot itself is saved
                // without undo, so this leaves no step either.
                p.scene().set_dataProperty("camera",
                    toolbox::qt::model::variantFromStore(
                        toolbox::qt::model::create<Camera>(p.scene().document())));
            },
            0, true },
        UndoCase {
            "rendering width", [](const Project &p) { p.rendering().set_width(1920); }, 0, true },
        UndoCase { "rendering file",
            [](const Project &p) {
                p.rendering().set_fileName("out.png");
                p.rendering().set_saveToFile(true);
            },
            0, true },
        UndoCase { "schematicMode", [](const Project &p) { p.scene().set_schematicMode(true); }, 0,
            false },
        UndoCase { "showDieline3D", [](const Project &p) { p.scene().set_showDieline3D(true); }, 0,
            false }),
    qv::test::NameFromWhat());

TEST(SceneUndo, undoRestoresTheViewLooks)
{
    Project p;
    p.scene().set_drawGrid(false);
    p.scene().set_backgroundTo(QColor("#102030"));
    p.camera().set_fov(70);
    // Three writes but two steps, as the fov change is not recorded. Two undo calls therefore
    // bring back both view looks.
    ASSERT_EQ(p.stack->count(), 2);
    p.stack->undo();
    p.stack->undo();
    EXPECT_TRUE(p.scene().drawGrid());
    EXPECT_EQ(p.scene().backgroundTo(), QColor(0x64, 0x64, 0x64));
    EXPECT_EQ(p.camera().fov(), 70.0); // not part of the history
}

// ---- plain view switches ---------------------------------------------------------------

TEST(SceneSwitches, signalOnlyOnAChange)
{
    Project p;
    SceneParams &scene = p.scene();
    for (const char *name : { "schematicMode", "showDieline3D" }) {
        // The leading "2" is the code that Qt's SIGNAL macro puts before a signature. It is needed
        // here because the name is put together at run time.
        const QByteArray signal = QByteArray("2") + name + "Changed()";
        QSignalSpy spy(&scene, signal.constData());
        // A spy on an unknown signal counts nothing, which would let the zero check below pass for
        // the wrong reason.
        ASSERT_TRUE(spy.isValid()) << name;
        // setProperty returns true even if the value stays the same, and false when no such
        // property is declared. The result therefore checks the declaration, while the spy checks
        // for a change.
        EXPECT_TRUE(scene.setProperty(name, false));
        EXPECT_EQ(spy.count(), 0) << name;
        EXPECT_TRUE(scene.setProperty(name, true));
        EXPECT_TRUE(scene.setProperty(name, true));
        EXPECT_EQ(spy.count(), 1) << name;
        EXPECT_TRUE(scene.property(name).toBool()) << name;
    }
}

// ---- Qt properties ---------------------------------------------------------------------

TEST(SceneQtProperties, readAndWriteTheDataProperties)
{
    Project p;
    RenderingParams &r = p.rendering();
    QSignalSpy passes(&r, &RenderingParams::passesChanged);
    EXPECT_TRUE(r.setProperty("passes", 0));
    // The Qt property goes through the same bounds as the data property: 0 is raised to 1. That
    // still differs from the default 200, so one signal is expected.
    EXPECT_EQ(r.get_dataProperty("passes").toInt(), 1);
    EXPECT_EQ(passes.count(), 1);
    EXPECT_TRUE(r.setProperty("fileName", QStringLiteral("a.png")));
    EXPECT_EQ(r.get_dataProperty("fileName").toString(), QStringLiteral("a.png"));

    QSignalSpy distance(&p.camera(), &Camera::distanceChanged);
    EXPECT_TRUE(p.camera().setProperty("distance", lengthOf(2, Inches)));
    EXPECT_EQ(distance.count(), 1);
    EXPECT_EQ(p.camera().property("distance").value<universal_t>(), universal_t(2, Inches));
    EXPECT_EQ(p.camera().property("fov").toDouble(), 40.0);

    // The Qt property must hand out the very object the accessor returns, not a copy, so pointers
    // are compared.
    EXPECT_EQ(p.scene().property("camera").value<Camera *>(), &p.camera());
    EXPECT_EQ(p.root->metadata()->property("rendering").value<RenderingParams *>(), &r);
    EXPECT_EQ(p.camera().property("center").value<app::model::UniVector3 *>(), p.camera().center());
    EXPECT_EQ(p.camera().property("ypr").value<app::model::Vector3 *>(), p.camera().ypr());
}

// ---- saving and loading ----------------------------------------------------------------

TEST(SceneSaving, roundTripKeepsTheDataAndDropsTheViewSwitches)
{
    // Sets values away from their defaults but leaves backgroundTo, height, saveToFile and
    // fileName untouched, so the loaded project shows both kinds.
    Project p;
    p.scene().set_drawGrid(false);
    p.scene().set_backgroundFrom(QColor(1, 2, 3));
    p.scene().set_schematicMode(true);
    p.scene().set_showDieline3D(true);
    // The values lie inside the bounds, so the stored properties equal the record and the loaded
    // camera can be compared with the same numbers.
    p.camera().setCamera({ 1.f, 2.f, 3.f, 50.f, 10.f, 20.f });
    p.camera().ypr()->set_z(-15);
    p.camera().set_fov(25);
    p.rendering().set_width(800);
    p.rendering().set_passes(42);
    p.rendering().set_transparentBackground(true);
    p.rendering().set_saveToClipboard(true);

    const QVariantMap sceneMap = p.scene().serialize();
    // The switches are plain members of the view and must not even appear in the saved map.
    EXPECT_FALSE(sceneMap.contains("schematicMode"));
    EXPECT_FALSE(sceneMap.contains("showDieline3D"));
    EXPECT_EQ(sceneMap.value("camera").toMap().value("model_type").toString(),
        QStringLiteral("app::model::Camera"));
    EXPECT_EQ(p.root->metadata()->serialize().value("rendering").toMap().value("model_type"),
        QStringLiteral("app::model::RenderingParams"));

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const auto binary
        = std::make_shared<toolbox::qt::model::serializer::Binary>(p.document.versionHandler());
    p.document.serialize(binary, &buffer);
    // Closed and opened again for reading, which puts the position back at the start of the
    // written bytes.
    buffer.close();

    Project loaded;
    buffer.open(QIODevice::ReadOnly);
    loaded.document.deserialize(binary, &buffer);
    // The accessors read through this pointer, so it has to be set to the root the document holds
    // after loading. The cast gives null if that root has another type.
    loaded.root = std::dynamic_pointer_cast<SceneRoot>(loaded.document.root());
    ASSERT_TRUE(loaded.root);

    EXPECT_FALSE(loaded.scene().drawGrid());
    EXPECT_EQ(loaded.scene().backgroundFrom(), QColor(1, 2, 3));
    EXPECT_EQ(loaded.scene().backgroundTo(), QColor(0x64, 0x64, 0x64));
    // The source had both switches on, so false here shows that they were left at their defaults
    // and not carried over.
    EXPECT_FALSE(loaded.scene().schematicMode());
    EXPECT_FALSE(loaded.scene().showDieline3D());
    expectInfo(*loaded.camera().cameraInfo(), { 1.f, 2.f, 3.f, 50.f, 10.f, 20.f });
    EXPECT_EQ(loaded.camera().ypr()->z(), -15.0);
    EXPECT_EQ(loaded.camera().fov(), 25.0);
    EXPECT_EQ(loaded.rendering().width(), 800);
    EXPECT_EQ(loaded.rendering().height(), 0);
    EXPECT_EQ(loaded.rendering().passes(), 42);
    EXPECT_TRUE(loaded.rendering().transparentBackground());
    EXPECT_TRUE(loaded.rendering().saveToClipboard());
    EXPECT_FALSE(loaded.rendering().saveToFile());
    EXPECT_FALSE(loaded.rendering().fileName().isNull());

    // The loaded camera keeps its bounds.
    loaded.camera().set_fov(200);
    // 200 is cut to 90, the same limit as for a newly created camera.
    EXPECT_EQ(loaded.camera().fov(), 90.0);
}

#include "SceneTest.moc"
