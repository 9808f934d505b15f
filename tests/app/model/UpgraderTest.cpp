/*
 * Sends maps of saved documents in different versions through VersionHandler and checks what comes
 * out. documentWithGrid wraps raw elements in a document map of a given version, upgraded runs a
 * copy through the chain, and elementsOf digs the elements out again. The version decides where a
 * map enters the chain, so a test picks the version whose step it is about, and the later steps
 * run as well.
 */
#include "app/model/PropertyAccessors.h"
#include "app/model/registerModelTypes.h"
#include "app/model/upgraders/VersionHandler.h"
#include "app/renderer/math/transformFromEuler.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <glm/gtc/type_ptr.hpp>

using namespace app::model;
using toolbox::paper::universal_t;
using toolbox::physical::units::length;

namespace {

QVariant lengthVariant(double value, length unit)
{
    return toolbox::paper::variantFromUniversal(universal_t(value, unit));
}

QVariantMap documentWithGrid(int version, const QVariantList &elements)
{
    return { { "type", "app::model::QuorvelDocument" }, { "version", version },
        { "root",
            QVariantMap { { "model_type", "app::model::Model" },
                { "sceneParams", QVariantMap { { "drawGrid", true } } },
                { "elementsList", QVariantMap { { "items", elements } } } } } };
}

// upgradeMap rewrites its argument in place, so the work is done on a copy and the caller's map
// stays as it was.
QVariantMap upgraded(const QVariantMap &document)
{
    registerModelTypes();
    QVariantMap map = document;
    VersionHandler().upgradeMap(map);
    return map;
}

// A key missing on the way reads as an empty map, so a broken path ends in an empty list and not
// in an error.
QVariantList elementsOf(const QVariantMap &document)
{
    return document["root"].toMap()["elementsList"].toMap()["items"].toList();
}

sMatrix4x4 transformOf(const QVariantMap &element)
{
    return qvariantToMatrix4x4(element["transform"]);
}

} // namespace

TEST(ProjectUpgrade, versionOneNamesSideImagesAndPassesEveryStep)
{
    const QVariantList elements { QVariantMap {
                                      { "name", "Box" }, { "sideResourceName", "B-Flute" } },
        QVariantMap { { "sideResourceName", "" } },
        QVariantMap { { "sideResourceName", "Old.png" } } };
    const QVariantMap document = upgraded(documentWithGrid(1, elements));
    const QVariantList result = elementsOf(document);
    ASSERT_EQ(result.size(), 3);
    const QVariantMap box = result[0].toMap();
    EXPECT_EQ(box["sideResourceName"].toString(), "B-Flute.png");
    EXPECT_EQ(box["name"].toString(), "Box");
    EXPECT_EQ(result[1].toMap()["sideResourceName"].toString(), "");
    EXPECT_EQ(result[2].toMap()["sideResourceName"].toString(), "Old.png.png")
        << "the name is extended even when it already ends with .png";
    // The later steps ran too.
    EXPECT_EQ(qvariantToQuorvelVersion(box["engine"]), quorvel::V2);
    EXPECT_EQ(transformOf(box), sMatrix4x4::identity());
    EXPECT_TRUE(box.contains("dieline"));

    EXPECT_EQ(document["version"].toInt(), 1) << "the chain never rewrites the version";
    EXPECT_EQ(document["type"].toString(), "app::model::QuorvelDocument");
    EXPECT_TRUE(document["root"].toMap()["sceneParams"].toMap()["drawGrid"].toBool());
}

TEST(ProjectUpgrade, engineAndFluteAreAddedOnlyWhenMissing)
{
    // The second element's values differ from the defaults V2 and Off, so an overwrite would show.
    const QVariantList elements { QVariantMap {},
        QVariantMap { { "engine", quorvel::variantFromQuorvelVersion(quorvel::V3) },
            { "flute", qvariantFromPaperFlute(quorvel::Vertical) } } };
    const QVariantList result = elementsOf(upgraded(documentWithGrid(20191202, elements)));
    EXPECT_EQ(qvariantToQuorvelVersion(result[0].toMap()["engine"]), quorvel::V2);
    EXPECT_EQ(qvariantToPaperFlute(result[0].toMap()["flute"]), quorvel::Off);
    EXPECT_EQ(qvariantToQuorvelVersion(result[1].toMap()["engine"]), quorvel::V3);
    EXPECT_EQ(qvariantToPaperFlute(result[1].toMap()["flute"]), quorvel::Vertical);
}

struct PlacementCase
{
    const char *what;
    // An empty map here means the element gets no such key at all.
    QVariantMap translation;
    QVariantMap rotation;
    glm::vec3 expectedTranslation;
    glm::vec3 expectedDegrees;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlacementCase.
void PrintTo(const PlacementCase &c, std::ostream *out) { *out << c.what; }

class PlacementUpgradeTest : public testing::TestWithParam<PlacementCase>
{
};

TEST_P(PlacementUpgradeTest, becomesOneTransform)
{
    const PlacementCase &c = GetParam();
    QVariantMap element;
    if (!c.translation.isEmpty())
        element["translation"] = c.translation;
    if (!c.rotation.isEmpty())
        element["rotation"] = c.rotation;
    const QVariantMap result
        = elementsOf(upgraded(documentWithGrid(20220316, { element })))[0].toMap();

    // The renderer's own function supplies the expected matrix, so an upgraded element must land
    // where the renderer puts the same position and angles.
    const glm::mat4 expected
        = app::renderer::math::transformFromEuler(c.expectedTranslation, c.expectedDegrees);
    const sMatrix4x4 matrix = transformOf(result);
    // Both sides are stored column by column, so m[12] to m[14] hold the translation: 1, 2, 3 in
    // the first case. The tolerance absorbs rounding, such as a float cosine of 90 degrees coming
    // out near -4e-8.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(matrix.m[i], glm::value_ptr(expected)[i], 1e-6f) << i;
    // Both old keys are present even if the element came without one, as in the millimetre case,
    // which has no rotation.
    EXPECT_TRUE(result.contains("translation"));
    EXPECT_TRUE(result.contains("rotation"));
}

// Lengths are converted before they enter the matrix: 10 mm gives 1, like 1 cm. In the last case a
// text, a NaN length and a word as angle each count as 0, so one bad number cannot spread through
// the matrix.
INSTANTIATE_TEST_SUITE_P(Placements, PlacementUpgradeTest,
    testing::Values(PlacementCase { "centimetres",
                        { { "x", lengthVariant(1, length::Centimeters) },
                            { "y", lengthVariant(2, length::Centimeters) },
                            { "z", lengthVariant(3, length::Centimeters) } },
                        { { "x", 0 }, { "y", 0 }, { "z", 0 } }, { 1, 2, 3 }, { 0, 0, 0 } },
        PlacementCase { "millimetres", { { "x", lengthVariant(10, length::Millimeters) } }, {},
            { 1, 0, 0 }, { 0, 0, 0 } },
        PlacementCase {
            "rotation without translation", {}, { { "x", 90.0 } }, { 0, 0, 0 }, { 90, 0, 0 } },
        PlacementCase { "unreadable values count as zero",
            { { "x", "no length" }, { "y", lengthVariant(std::nan(""), length::Centimeters) } },
            { { "y", "north" } }, { 0, 0, 0 }, { 0, 0, 0 } }),
    qv::test::NameFromWhat());

TEST(ProjectUpgrade, markersBecomeAnchorsWithParameters)
{
    const QVariantMap bottom { { "x", 5.0 }, { "y", 7.0 },
        { "model_type", "app::model::Vector2" } };
    const QVariantMap element { { "dieline",
        QVariantMap { { "bottom", bottom }, { "top", QVariantMap {} } } } };
    const QVariantMap result
        = elementsOf(upgraded(documentWithGrid(20250424, { element })))[0].toMap();
    const QVariantMap dieline = result["dieline"].toMap();
    const QVariantMap anchor = dieline["bottom"].toMap();
    // QMap returns its keys sorted, so insertion order does not matter; the exact list also shows
    // that the anchor has no model_type of its own.
    EXPECT_EQ(anchor.keys(), QStringList({ "parameters", "point" }));
    EXPECT_EQ(anchor["point"].toMap(), bottom);
    EXPECT_TRUE(anchor["parameters"].toString().isEmpty());
    // An empty marker stays empty instead of getting a point, and an absent one is not created.
    EXPECT_EQ(dieline["top"].toMap(), QVariantMap());
    EXPECT_FALSE(dieline.contains("front"));
}

TEST(ProjectUpgrade, missingListsAreWrittenEmptyAndCurrentFilesPassUntouched)
{
    registerModelTypes();
    QVariantMap bare { { "type", "app::model::QuorvelDocument" }, { "version", 20250424 } };
    VersionHandler().upgradeMap(bare);
    EXPECT_EQ(bare["root"].toMap()["elementsList"].toMap()["items"].toList(), QVariantList());

    // Entering at version 1 would turn this name into A.png; the current version must leave it
    // alone.
    QVariantMap current
        = documentWithGrid(20250524, { QVariantMap { { "sideResourceName", "A" } } });
    const QVariantMap before = current;
    VersionHandler().upgradeMap(current);
    EXPECT_EQ(current, before);
}

TEST(ProjectUpgrade, unknownVersionsAreRefused)
{
    registerModelTypes();
    // Versions must match exactly: 20200101 lies between two known ones and is not rounded to
    // either, and 20991231 is later than the current one. The -1 stands for a map without a
    // version key, which the message then reports as -1.
    for (int version : { -1, 2, 20200101, 20991231 }) {
        QVariantMap map = documentWithGrid(version, {});
        if (version == -1)
            map.remove("version");
        try {
            VersionHandler().upgradeMap(map);
            ADD_FAILURE() << version;
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()),
                "There is no converter available for the required outdated preset format "
                    + std::to_string(version) + ".");
        }
    }
}
