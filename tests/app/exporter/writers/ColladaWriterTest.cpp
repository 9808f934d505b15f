/*
 * Builds small scenes through the writer's Add calls, exports them into memory and checks the XML
 * that comes out. Most tests go through exportOf, which runs the export, parses the text and
 * gathers the extra files and progress values; small helpers then pull attributes, texts and child
 * tags out of the parsed document in document order. A fixed clock goes into the writers, so the
 * dates in the output can be compared. Vertices and triangles go to the mesh added last, so the
 * order of the Add calls matters. The remaining tests check node ids, name cleaning and the calls
 * that must throw.
 */
#include "app/exporter/writers/ColladaWriter.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDomDocument>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

using collada::Node;
using collada::Writer;

// The time is in UTC, which is why the written date ends in Z and does not depend on the machine's
// time zone.
QDateTime fixedClock() { return QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC); }

// The raw text is kept beside the parsed document because some checks look at the layout and the
// XML declaration, which are easier to see in the text.
struct sExported
{
    QByteArray text;
    QDomDocument document;
    QMap<QString, QVariant> extraFiles;
    std::vector<float> progress;
};

// Runs one export and parses the result. A parse error is recorded without stopping the test, so
// the checks that follow may then run on an empty document and fail as well.
sExported exportOf(Writer &writer)
{
    sExported result;
    QBuffer device(&result.text);
    device.open(QIODevice::WriteOnly);
    // Progress values are collected in the order of the calls, so a test can check both their
    // number and their sequence.
    writer.Export(device, result.extraFiles, [&](float p) { result.progress.push_back(p); });
    QString error;
    EXPECT_TRUE(result.document.setContent(result.text, &error)) << error.toStdString();
    return result;
}

// Values come in document order. An element without the attribute gives an empty string and keeps
// its place in the list, which is how a technique without a profile shows up as "".
QStringList attributes(const QDomDocument &document, const QString &tag, const QString &name)
{
    QStringList values;
    const auto nodes = document.elementsByTagName(tag);
    for (int i = 0; i < nodes.size(); ++i)
        values << nodes.at(i).toElement().attribute(name);
    return values;
}

// text() joins the text of everything nested inside an element, so this is best used on tags that
// hold only text.
QStringList texts(const QDomDocument &document, const QString &tag)
{
    QStringList values;
    const auto nodes = document.elementsByTagName(tag);
    for (int i = 0; i < nodes.size(); ++i)
        values << nodes.at(i).toElement().text();
    return values;
}

// Lists direct child elements only and passes over text and comments. A null element gives an
// empty list as well, so an empty result does not tell a missing element from one without
// children.
QStringList childTags(const QDomElement &element)
{
    QStringList tags;
    for (auto child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        tags << child.tagName();
    return tags;
}

// When the tag does not occur, the result is a null element, whose attributes and texts read as
// empty.
QDomElement first(const QDomDocument &document, const QString &tag)
{
    return document.elementsByTagName(tag).at(0).toElement();
}

// One triangle mesh bound to `materialName` in a node of its own.
QString addTriangle(Writer &writer, const QString &materialName)
{
    // Returns the mesh id so that a test can place the same mesh in further nodes. The vertex and
    // triangle calls name no mesh; they fill the one just added.
    const QString mesh = writer.AddMesh("Front", "material", 3, 1);
    writer.AddMeshVertex({ 0, 0, 0 }, { 0, 0, 1 }, { 0.25f, 0.25f });
    writer.AddMeshVertex({ 1, 0, 0 }, { 0, 0, 1 }, { 1, 0 });
    writer.AddMeshVertex({ 0, 1, 0 }, { 0, 0, 1 }, { 0, 1 });
    writer.AddMeshTriangle(0, 1, 2);
    // "material" is the symbol given to the mesh above. The binding repeats it to say which
    // material those triangles get in this node.
    writer.GetRoot()->AddChild("box")->AddMesh(mesh, "material", materialName);
    return mesh;
}

TEST(ColladaWriter, EmptyWriterWritesTheSkeleton)
{
    Writer writer("", "", fixedClock);
    const auto out = exportOf(writer);
    EXPECT_TRUE(out.text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<COLLADA"));
    const auto root = out.document.documentElement();
    // The parser runs without namespace processing, so xmlns can be read like an ordinary
    // attribute.
    EXPECT_EQ(root.attribute("xmlns"), "http://www.collada.org/2005/11/COLLADASchema");
    EXPECT_EQ(root.attribute("version"), "1.4.1");
    // Libraries without content are left out altogether; only the visual scene library is there
    // even when the scene is empty.
    EXPECT_EQ(childTags(root), (QStringList { "asset", "library_visual_scenes", "scene" }));
    // No contributor element appears here, because both the tool and the comments are empty.
    EXPECT_EQ(childTags(first(out.document, "asset")),
        (QStringList { "created", "modified", "unit", "up_axis" }));
    EXPECT_EQ(texts(out.document, "created"), QStringList { "2024-05-01T12:00:00Z" });
    EXPECT_EQ(childTags(first(out.document, "visual_scene")), QStringList());
    EXPECT_TRUE(out.progress.empty());
    EXPECT_TRUE(out.extraFiles.isEmpty());
}

struct sContributorCase
{
    const char *tool;
    const char *comments;
    QStringList children;
    const char *sceneId;
    const char *sceneName;
};

void PrintTo(const sContributorCase &c, std::ostream *out)
{
    *out << '"' << c.tool << "\", \"" << c.comments << '"';
}

class ColladaContributorTest : public ::testing::TestWithParam<sContributorCase>
{
};

TEST_P(ColladaContributorTest, AssetAndSceneNames)
{
    const auto c = GetParam();
    Writer writer(c.tool, c.comments, fixedClock);
    const auto out = exportOf(writer);
    // In the row without texts the expected list is empty, and it matches because first() then
    // finds no contributor with children.
    EXPECT_EQ(childTags(first(out.document, "contributor")), c.children);
    // The id and the name come from the same tool text by different rules. "My Tool\nX" loses the
    // space and the line feed in the id, MyToolXScene, but gets a low line for each in the name,
    // My_Tool_X_Scene. An empty tool leaves just the endings, Scene and _Scene.
    EXPECT_EQ(first(out.document, "visual_scene").attribute("id"), c.sceneId);
    EXPECT_EQ(first(out.document, "visual_scene").attribute("name"), c.sceneName);
    // The reference must be the scene's id behind a #, or a reader could not find the scene.
    EXPECT_EQ(
        first(out.document, "instance_visual_scene").attribute("url"), QString("#") + c.sceneId);
}

// A line feed in a name attribute would not be an XML name: it becomes a low line too.
INSTANTIATE_TEST_SUITE_P(Texts, ColladaContributorTest,
    ::testing::Values(sContributorCase { "", "", {}, "Scene", "_Scene" },
        sContributorCase { "", "web", { "comments" }, "Scene", "_Scene" },
        sContributorCase {
            "Quorvel", "web", { "authoring_tool", "comments" }, "QuorvelScene", "Quorvel_Scene" },
        sContributorCase {
            "My Tool\nX", "", { "authoring_tool" }, "MyToolXScene", "My_Tool_X_Scene" }),
    qv::test::NameFromIndexAnd<&sContributorCase::tool>());

struct sNameCase
{
    const char *in;
    const char *out;
};

void PrintTo(const sNameCase &c, std::ostream *out) { *out << '"' << c.in << '"'; }

class ColladaSanitizeNameTest : public ::testing::TestWithParam<sNameCase>
{
};

TEST_P(ColladaSanitizeNameTest, GivesValidXmlNames)
{
    EXPECT_EQ(
        Writer::sanitizeName(QString::fromUtf8(GetParam().in)), QString::fromUtf8(GetParam().out));
}

// Characters that are not allowed become one low line each, so "\r\n" gives two. The box gives two
// as well, since it takes two UTF-16 units in a QString. A digit, point or hyphen is allowed
// inside a name but not at its start; there it stays and a low line goes in front, as in "_3D".
INSTANTIATE_TEST_SUITE_P(Names, ColladaSanitizeNameTest,
    ::testing::Values(sNameCase { "", "" }, sNameCase { "Box #1", "Box__1" },
        sNameCase { "3D", "_3D" }, sNameCase { ".hidden", "_.hidden" }, sNameCase { "-x", "_-x" },
        sNameCase { "a-b.c_d", "a-b.c_d" },
        sNameCase { "!\"#$%&'()*+,/:;<=>?@[\\]^`{|}~", "_____________________________" },
        sNameCase { "tab\there", "tab_here" }, sNameCase { "line\r\nfeed", "line__feed" },
        sNameCase { "Schachtel Größe", "Schachtel_Größe" }, sNameCase { "盒子", "盒子" },
        sNameCase { "box\xF0\x9F\x93\xA6", "box__" }, sNameCase { "a\x01z", "a_z" }),
    qv::test::NameFromIndexAnd<&sNameCase::in>());

TEST(ColladaWriter, IdsCountPerKindAndLibrariesSortAsText)
{
    Writer writer("Quorvel", "", fixedClock);
    // Twelve materials take the counter past 9, which is what makes the text order differ from the
    // order of adding.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(writer.AddMaterial({}), QString("material%1").arg(i));
    // The other kinds start at 0 although twelve materials exist already, so each kind has its own
    // counter.
    EXPECT_EQ(writer.AddCamera({}), "camera0");
    EXPECT_EQ(writer.AddPointLight({}), "light0");
    EXPECT_EQ(writer.AddMesh("m", "s", 0, 0), "mesh0");
    writer.AddTexture("a.png", "first");
    writer.AddTexture("b.png", "second");
    // Adding a path again keeps the first data and uses up no new id: the export below has two
    // images, and "a.png" still holds "first".
    writer.AddTexture("a.png", "again");
    const auto out = exportOf(writer);
    EXPECT_EQ(attributes(out.document, "material", "id"),
        (QStringList { "material0", "material1", "material10", "material11", "material2",
            "material3", "material4", "material5", "material6", "material7", "material8",
            "material9" }));
    // Effects follow the same text order as their materials, so the third one belongs to
    // material10.
    EXPECT_EQ(attributes(out.document, "effect", "id").value(2), "material10-fx");
    EXPECT_EQ(attributes(out.document, "image", "id"), (QStringList { "texture0", "texture1" }));
    EXPECT_EQ(out.extraFiles.keys(), (QStringList { "a.png", "b.png" }));
    EXPECT_EQ(out.extraFiles.value("a.png").toByteArray(), "first");
    // A mesh without vertices writes no geometry but still reports progress.
    EXPECT_EQ(out.document.elementsByTagName("geometry").size(), 0);
    // The single mesh is number 0 of 1, which gives 0 / 1 = 0.
    EXPECT_EQ(out.progress, std::vector<float> { 0.0f });
}

TEST(ColladaWriter, NodeIdsAndInstances)
{
    // An id may not begin with a digit, so such a name gets an "n" in front, while a digit further
    // on changes nothing and an empty name stays empty. The last case begins with an Arabic-Indic
    // three: digits outside ASCII count too.
    EXPECT_EQ(Node("3D").id(), "n3D");
    EXPECT_EQ(Node("x3").id(), "x3");
    EXPECT_EQ(Node("").id(), "");
    EXPECT_EQ(Node(QString::fromUtf8("٣x")).id(), QString::fromUtf8("n٣x"));

    auto a = std::make_shared<Node>("a");
    auto b = std::make_shared<Node>("b");
    b->AddMesh("mesh0", "material", "m");
    b->AddLight("light0");
    b->AddCamera("camera0");
    a->AddMesh("mesh9", "material", "x");
    // Making a node an instance of itself must leave its meshes in place; clearing the list before
    // copying from the source would lose mesh9.
    a->makeInstanceOf(a);
    ASSERT_EQ(a->meshes().size(), 1u);
    EXPECT_EQ(a->meshes()[0].meshId, "mesh9");
    // The meshes of b replace those of a and are not added to them. The light and the camera of b
    // are not taken over.
    a->makeInstanceOf(b);
    ASSERT_EQ(a->meshes().size(), 1u);
    EXPECT_EQ(a->meshes()[0].meshId, "mesh0");
    EXPECT_TRUE(a->lights().empty());
    EXPECT_TRUE(a->cameras().empty());
}

TEST(ColladaWriter, GeometryWindingVFlipAndBinding)
{
    Writer writer("Quorvel", "", fixedClock);
    collada::sMaterial first;
    first.name = "Front";
    collada::sMaterial second;
    second.name = "Back";
    writer.AddMaterial(first);
    writer.AddMaterial(second);
    // The binding uses the material's name, "Back". The writer has to turn it into the id of the
    // second material, material1.
    const QString mesh = addTriangle(writer, "Back");
    // A name that fits no material is written as it stands, behind the #. This second node uses
    // the same mesh, whose geometry is still written only once.
    writer.GetRoot()->AddChild("7")->AddMesh(mesh, "material", "nothing-like-it");
    const auto out = exportOf(writer);
    // The corners 0, 1, 2 are written backwards, and a space follows every index, the last one
    // included.
    EXPECT_EQ(texts(out.document, "p"), QStringList { "2 1 0 " });
    // The third array holds the texture coordinates, after positions and normals. v is written as
    // 1 - v: (0.25, 0.25) becomes 0.25 0.75, (1, 0) becomes 1 1 and (0, 1) becomes 0 0.
    EXPECT_EQ(texts(out.document, "float_array").value(2),
        "0.250000 0.750000 1.000000 1.000000 0.000000 0.000000");
    // The count is the number of floats, not of vertices: 3 vertices times 3 for positions and
    // normals, times 2 for texture coordinates.
    EXPECT_EQ(attributes(out.document, "float_array", "count"), (QStringList { "9", "9", "6" }));
    EXPECT_EQ(attributes(out.document, "accessor", "stride"), (QStringList { "3", "3", "2" }));
    EXPECT_EQ(attributes(out.document, "param", "name"),
        (QStringList { "X", "Y", "Z", "X", "Y", "Z", "S", "T" }));
    EXPECT_EQ(attributes(out.document, "input", "semantic"),
        (QStringList { "POSITION", "VERTEX", "NORMAL", "TEXCOORD" }));
    EXPECT_EQ(attributes(out.document, "instance_material", "target"),
        (QStringList { "#material1", "#nothing-like-it" }));
    EXPECT_EQ(attributes(out.document, "node", "id"), (QStringList { "box", "n7" }));
    // Arrays stand on one line each.
    EXPECT_TRUE(out.text.contains(
        "<float_array id=\"mesh0-uv-array\" count=\"6\">0.250000 0.750000 1.000000"));
}

TEST(ColladaWriter, MatrixWrittenRowByRowUnlessExactIdentity)
{
    Writer writer("Quorvel", "", fixedClock);
    glm::mat4 moved(1.0f);
    // glm stores columns, so moved[3] is the translation column. Written row by row, its 1, 2 and
    // 3 end the first three rows.
    moved[3] = glm::vec4(1, 2, 3, 1);
    writer.GetRoot()->AddChild("moved")->SetMatrix(moved);
    glm::mat4 tiny(1.0f);
    // This is column 1, row 0, so it becomes the second number written. It is tiny on purpose: the
    // comparison with the identity is exact, and a tolerance would drop this matrix.
    tiny[1][0] = 1e-7f;
    writer.GetRoot()->AddChild("tiny")->SetMatrix(tiny);
    writer.GetRoot()->AddChild("plain");
    const auto out = exportOf(writer);
    // Three nodes give two matrices, because the node left at the identity writes none.
    EXPECT_EQ(texts(out.document, "matrix"),
        (QStringList { "1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1", "1 1e-07 0 0 0 1 0 0 0 0 1 0 0 0 0 1" }));
}

struct sShadingCase
{
    int shading;
    const char *element;
    QStringList children;
};

void PrintTo(const sShadingCase &c, std::ostream *out) { *out << c.element; }

class ColladaShadingTest : public ::testing::TestWithParam<sShadingCase>
{
};

TEST_P(ColladaShadingTest, WritesTheModelsChannels)
{
    Writer writer("Quorvel", "", fixedClock);
    collada::sMaterial material;
    material.common.shading = GetParam().shading;
    // The alpha of 0 must not reach the file: the colour is expected as "1 0 0 1".
    material.common.diffuse.color = QColor(255, 0, 0, 0);
    writer.AddMaterial(material);
    const auto out = exportOf(writer);
    // The first technique in the document is the effect's common one, and its single child names
    // the shading model.
    const auto technique = first(out.document, "technique");
    ASSERT_EQ(childTags(technique), QStringList { GetParam().element });
    EXPECT_EQ(childTags(technique.firstChildElement()), GetParam().children);
    // The constant model has no diffuse channel, so there is no colour to check for it.
    if (GetParam().children.contains("diffuse")) {
        EXPECT_EQ(technique.firstChildElement().firstChildElement("diffuse").text(), "1 0 0 1");
    }
}

// The channels that end the list of every model below, in the order they are written.
const QStringList kTail { "reflective", "reflectivity", "transparent", "transparency",
    "index_of_refraction" };

// The models differ in how many lighting channels come before the shared tail: constant has
// emission only, lambert adds ambient and diffuse, phong and blinn add specular and shininess. A
// number without a model of its own, here 9, is written as phong.
INSTANTIATE_TEST_SUITE_P(Models, ColladaShadingTest,
    ::testing::Values(sShadingCase { 0, "constant", QStringList { "emission" } + kTail },
        sShadingCase { 1, "lambert", QStringList { "emission", "ambient", "diffuse" } + kTail },
        sShadingCase { 2, "phong",
            QStringList { "emission", "ambient", "diffuse", "specular", "shininess" } + kTail },
        sShadingCase { 3, "blinn",
            QStringList { "emission", "ambient", "diffuse", "specular", "shininess" } + kTail },
        sShadingCase { 9, "phong",
            QStringList { "emission", "ambient", "diffuse", "specular", "shininess" } + kTail }),
    (qv::test::NameFromIndexAnd<&sShadingCase::shading, &sShadingCase::element>()));

TEST(ColladaWriter, TexturedChannelsAndImagePaths)
{
    Writer writer("Quorvel", "", fixedClock);
    writer.AddTexture("my box/art.png", "png");
    collada::sMaterial material;
    material.common.diffuse.texture = "my box/art.png";
    material.common.specular.texture = "my box/art.png";
    writer.AddMaterial(material);
    const auto out = exportOf(writer);
    // The first entry is the image's file path, percent-encoded with its slash included. The other
    // two belong to the diffuse and specular channels and name the image by its id.
    EXPECT_EQ(texts(out.document, "init_from"),
        (QStringList { "my%20box%2Fart.png", "texture0", "texture0" }));
    EXPECT_EQ(attributes(out.document, "newparam", "sid"),
        (QStringList {
            "texture0-surface", "texture0-sampler", "texture0-surface", "texture0-sampler" }));
    EXPECT_EQ(attributes(out.document, "texture", "texture"),
        (QStringList { "texture0-sampler", "texture0-sampler" }));
    // A texture takes the place of the channel's colour; the two are not written together.
    EXPECT_EQ(first(out.document, "diffuse").elementsByTagName("color").size(), 0);
}

TEST(ColladaWriter, VantrelTechniquesInOrderWithSlotsAndEnumerations)
{
    Writer writer("Quorvel", "", fixedClock);
    collada::sMaterial all;
    // The three optional blocks are filled in a different order from the one expected in the file,
    // so the order must come from the writer.
    all.vantrel = collada::sMaterialVantrel {};
    all.vantrel5 = collada::sMaterialVantrel5 {};
    // The same number 3 goes into both versions to show that each has its own list of names: it is
    // RELIEF_OUT in the newer technique and NONE in the older one.
    all.vantrel5->bumpMode = 3;
    all.vantrel51 = collada::sMaterialVantrel51 {};
    all.vantrel51->bumpMode = 3;
    // Only the placement flag is set, so the diffuse slot gets its placement tags and nothing
    // else. A slot without flags is still written, but empty.
    all.vantrel51->diffuse.flags = collada::sSlot51::Placement;
    all.vantrel->diffuseTint = QColor(255, 255, 255, 0);
    writer.AddMaterial(all);
    writer.AddMaterial({});
    collada::sVantrelSceneParams scene;
    scene.vantrel51 = collada::sSceneVantrel51 {};
    // 63 sets the six lowest bits. Of the two slots given the same flags, the first writes six
    // tags and the second five, without linear_filtering.
    scene.vantrel51->background.flags = 63;
    scene.vantrel51->environment.flags = 63;
    writer.SetVantrelSceneParams(scene);
    const auto out = exportOf(writer);
    const auto effects = out.document.elementsByTagName("effect");
    const auto extra = effects.at(0).firstChildElement("extra");
    // The first four techniques belong to the first effect: the common one, which has no profile,
    // then the Vantrel ones from the newest down to the oldest.
    EXPECT_EQ(attributes(out.document, "technique", "profile").mid(0, 4),
        (QStringList { "", "Vantrel51", "Vantrel5", "Vantrel" }));
    // The second material has none of the optional blocks, so its effect gets no extra element at
    // all.
    EXPECT_TRUE(effects.at(1).firstChildElement("extra").isNull());
    const auto techniques = extra.elementsByTagName("technique");
    EXPECT_EQ(techniques.at(0).firstChildElement("bump_mode").text(), "RELIEF_OUT");
    EXPECT_EQ(techniques.at(1).firstChildElement("bump_mode").text(), "NONE");
    // The tint was given alpha 0 and is written with 1, as for the common diffuse colour.
    EXPECT_EQ(techniques.at(2).firstChildElement("diffuse_tint").text(), "1 1 1 1");
    const auto slotList = techniques.at(0).toElement().elementsByTagName("slot");
    EXPECT_EQ(slotList.at(0).toElement().attribute("type"), "diffuse");
    EXPECT_EQ(childTags(slotList.at(0).toElement()),
        (QStringList { "repeat", "offset", "rotation", "wrapu", "wrapv" }));
    EXPECT_EQ(childTags(slotList.at(1).toElement()), QStringList());
    const QStringList vantrel = childTags(techniques.at(2).toElement());
    // Adding 1 to the first position checks that the two tags are direct neighbours in this order,
    // not merely both present.
    EXPECT_EQ(vantrel.indexOf("refraction_attenuation") + 1, vantrel.indexOf("bump_level"));
    EXPECT_FALSE(vantrel.contains("diffuse_texture"));

    const auto sceneExtra = first(out.document, "visual_scene").firstChildElement("extra");
    const auto sceneSlots = sceneExtra.elementsByTagName("slot");
    EXPECT_EQ(childTags(sceneSlots.at(0).toElement()),
        (QStringList { "tint", "linear_filtering", "brightness", "contrast", "gamma", "invert" }));
    EXPECT_EQ(childTags(sceneSlots.at(1).toElement()),
        (QStringList { "tint", "brightness", "contrast", "gamma", "invert" }));
}

TEST(ColladaWriter, LightAndCameraExtras)
{
    Writer writer("Quorvel", "", fixedClock);
    collada::sLight plain;
    collada::sLight vantrel;
    // This flag decides whether a light gets the extra element; the first light leaves it unset.
    vantrel.vantrelSet = true;
    writer.AddPointLight(plain);
    writer.AddPointLight(vantrel);
    collada::sCamera state;
    // The state is present but holds no values. It must still produce its technique element, only
    // without children.
    state.state = collada::sCameraState {};
    collada::sCamera nodes;
    nodes.state = collada::sCameraState {};
    nodes.state->nodeStates.push_back({ "7", false, glm::mat4(1.0f) });
    writer.AddCamera(state);
    writer.AddCamera(nodes);
    const auto out = exportOf(writer);
    const auto lights = out.document.elementsByTagName("light");
    EXPECT_TRUE(lights.at(0).firstChildElement("extra").isNull());
    EXPECT_EQ(lights.at(1).firstChildElement("extra").elementsByTagName("technique").size(), 1);
    EXPECT_EQ(texts(out.document, "color"),
        (QStringList { "0.00392157 0.00392157 0.00392157", "0.00392157 0.00392157 0.00392157" }));
    const auto cameras = out.document.elementsByTagName("camera");
    const auto empty = cameras.at(0).toElement().elementsByTagName("technique").at(0).toElement();
    EXPECT_EQ(empty.attribute("profile"), "Vantrel");
    EXPECT_EQ(childTags(empty), QStringList());
    // A node state names its node by id, so "7" gets the same "n" in front as the id of a node
    // called "7" and the two still match.
    EXPECT_EQ(texts(out.document, "id"), QStringList { "n7" });
}

TEST(ColladaWriter, ProgressBeforeEachMesh)
{
    Writer writer("Quorvel", "", fixedClock);
    addTriangle(writer, "m");
    addTriangle(writer, "m");
    const auto out = exportOf(writer);
    // The value is the mesh's number divided by the count of meshes, 0 / 2 and 1 / 2. It is
    // reported before the mesh is written, so no final 1 arrives.
    EXPECT_EQ(out.progress, (std::vector<float> { 0.0f, 0.5f }));
}

TEST(ColladaWriter, RefusesVerticesWithoutMeshAndMissingVertices)
{
    Writer writer("Quorvel", "", fixedClock);
    // Without a mesh there is nothing to add to. The check accepts any std::logic_error, and
    // std::out_of_range is derived from that class.
    EXPECT_THROW(writer.AddMeshVertex({}, {}, {}), std::logic_error);
    EXPECT_THROW(writer.AddMeshTriangle(0, 0, 0), std::logic_error);
    writer.AddMesh("m", "s", 1, 1);
    writer.AddMeshVertex({}, {}, {});
    // A triangle may name one vertex several times. What counts is that the vertex has already
    // been added: index 1 fails because so far there is only vertex 0.
    EXPECT_NO_THROW(writer.AddMeshTriangle(0, 0, 0));
    EXPECT_THROW(writer.AddMeshTriangle(0, 1, 0), std::out_of_range);
}

TEST(ColladaWriter, NotFiniteNumbersFailTheExport)
{
    for (const float bad :
        { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() }) {
        Writer writer("Quorvel", "", fixedClock);
        writer.AddMesh("m", "s", 1, 0);
        // The call stands outside the throw check, so the writer must accept the number here and
        // refuse it when exporting.
        writer.AddMeshVertex({ bad, 0, 0 }, {}, {});
        QByteArray text;
        QBuffer device(&text);
        // The buffer is set up by hand because exportOf would go on to parse a result that does
        // not exist after the throw.
        device.open(QIODevice::WriteOnly);
        QMap<QString, QVariant> extra;
        EXPECT_THROW(writer.Export(device, extra, [](float) {}), std::invalid_argument);
    }
}

TEST(ColladaWriter, ForbiddenCharactersAreDropped)
{
    // XML 1.0 allows neither U+0001 nor U+FFFF, not even escaped, so leaving them in would make
    // the whole file unreadable. In element text they disappear without a replacement.
    Writer writer(QString("Quor") + QChar(0x1) + "vel", QString("web") + QChar(0xFFFF), fixedClock);
    writer.GetRoot()->AddChild("n")->SetName(QString("a") + QChar(0x0) + "b");
    const auto out = exportOf(writer);
    EXPECT_EQ(texts(out.document, "authoring_tool"), QStringList { "Quorvel" });
    EXPECT_EQ(texts(out.document, "comments"), QStringList { "web" });
    // A node's name goes through the name rules instead, so the forbidden character becomes a low
    // line and is not dropped.
    EXPECT_EQ(attributes(out.document, "node", "name"), QStringList { "a_b" });
}

// Numbers keep the point whatever LC_NUMERIC says.
TEST(ColladaWriter, NumbersIgnoreTheLocale)
{
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) << "scripts/setup makes de_DE.UTF-8";
    char probe[16];
    // Shows that the C library really prints a comma now; otherwise the test could pass without
    // testing anything.
    std::snprintf(probe, sizeof(probe), "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5");
    Writer writer("Quorvel", "", fixedClock);
    addTriangle(writer, "m");
    collada::sCamera camera;
    // The camera adds a number written in the short form, 37.5, next to the mesh's arrays with
    // their fixed six decimals, so both ways of writing numbers are covered.
    camera.yfov = 37.5f;
    writer.AddCamera(camera);
    const auto out = exportOf(writer);
    // The locale belongs to the whole process, so it is put back before the results are checked
    // and before other tests run.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(texts(out.document, "float_array").value(2),
        "0.250000 0.750000 1.000000 1.000000 0.000000 0.000000");
    EXPECT_EQ(texts(out.document, "yfov"), QStringList { "37.5" });
}

} // namespace
