// The road from Illustrator to a fold and back between two processes, as in use: Quorvel's
// Illustrator provider in this test, a plug-in build in the fake-illustrator program. (One
// process cannot hold both: two copies of the message schema abort protobuf, and the GUI
// thread waits in the handshake for the plug-in's main thread.)

#include "app/common/FileUtils.h"
#include "app/common/Result.h"
#include "app/dieline/Dieline.h"
#include "app/dieline/illustrator/IllustratorDataProvider.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/model/DieDrawing.h"
#include "app/model/Material.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/ElementSnapshot.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "tests/app/dieline/illustrator/LinkTestSupport.h"
#include "tests/app/dieline/illustrator/ScriptedPeer.h"
#include "tests/plugin/FakeIllustrator.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/qt/files/SettingsFile.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QUndoStack>

#include <glm/geometric.hpp>

using namespace qv::test;
using app::dieline::eDirection;

namespace {

QJsonArray point(const quorvel::Point2 &p) { return { p.x, p.y }; }

// A path of the drawing's segments, each anchor with its control points.
QJsonObject pathOf(const quorvel::Path &segments, const QString &name, bool dashed)
{
    // Turns N segments into N + 1 anchors: two segments give three. Each segment adds its start,
    // and only the last one adds its end, so neighbouring segments must share their joint point.
    // The path must not be empty, because back() is read after the loop.
    QJsonArray anchors;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto &s = segments[i];
        // The handle coming into an anchor belongs to the previous segment. The first anchor has
        // no previous segment, so its handle sits on the point itself.
        const quorvel::Point2 in = i == 0 ? s.start : segments[i - 1].control2;
        anchors.append(QJsonObject { { "p", point(s.start) }, { "in", point(in) },
            { "out", point(s.control1) }, { "corner", false } });
    }
    // The closing anchor mirrors the first: it has an incoming handle, but its outgoing one
    // collapses onto the point.
    anchors.append(QJsonObject { { "p", point(segments.back().end) },
        { "in", point(segments.back().control2) }, { "out", point(segments.back().end) },
        { "corner", false } });
    QJsonObject style { { "stroke", QJsonObject { { "gray", 0 } } } };
    if (dashed)
        style["dash"] = QJsonArray { 4, 2 };
    return { { "type", "path" }, { "name", name }, { "segments", anchors }, { "style", style } };
}

// The y axis points up, so top is the larger value: (100, 300, 300, 100) covers 100 to 300 in both
// directions. Corners run from bottom left through bottom right, and the closed flag supplies the
// fourth side. Corners are bare number pairs here, without handles.
QJsonObject rectangle(const QString &name, double left, double top, double right, double bottom,
    const QJsonObject &fill)
{
    return { { "type", "path" }, { "name", name }, { "closed", true },
        { "segments",
            QJsonArray { QJsonArray { left, bottom }, QJsonArray { right, bottom },
                QJsonArray { right, top }, QJsonArray { left, top } } },
        { "style", QJsonObject { { "fill", fill } } } };
}

// Builds the label as angle, name and animation, leaving out the empty parts: angle 90, name "Lid"
// and animation "1" give "90 Lid @@ 1". The pulled folds are later compared on these three values,
// so the format has to match what the reading side parses.
QString label(const quorvel::Fold &fold)
{
    QString text = QString::number(fold.angle);
    if (!fold.name.empty())
        text += QStringLiteral(" ") + QString::fromStdString(fold.name);
    if (!fold.animation.empty())
        text += QStringLiteral(" @@ ") + QString::fromStdString(fold.animation);
    return text;
}

// The pizza box sample drawn in an Illustrator document: cuts and dashed creases named by
// their labels on the dieline layer with a bottom marker, a red rectangle and a "Foil" spot
// rectangle on an artwork layer, and a backside layer on its own artboard. Written to a file
// of the private folder; its path.
QString pizzaDocument(const quorvel::DieDrawing &drawing)
{
    const double w = drawing.width;
    const double h = drawing.height;
    QJsonArray dieline;
    for (const quorvel::Path &cut : drawing.cuts)
        dieline.append(pathOf(cut, QString(), false));
    for (const quorvel::Fold &fold : drawing.folds)
        dieline.append(pathOf(fold.segments, label(fold), true));
    // The drawing must have a bottom point. The marker is a 10 pt square centred on it, and the
    // point read back is expected to be that centre. Only the position is written, not the
    // marker's parameters.
    const quorvel::Point2 bottom = drawing.bottom->point;
    dieline.append(rectangle(QStringLiteral("Bottom"), bottom.x - 5, bottom.y + 5, bottom.x + 5,
        bottom.y - 5, QJsonObject { { "gray", 0 } }));
    // Bounds are left, top, right, bottom. The back artboard has the size of the front one and
    // starts 20 pt to its right, so it runs from w + 20 to 2w + 20, and the blue rectangle at w +
    // 100 lies on it. The document name "Pizza.ai" is where the expected element name "Pizza"
    // comes from.
    const QJsonObject document { { "name", "Pizza.ai" }, { "path", "/Users/me/Pizza.ai" },
        { "artboards",
            QJsonArray {
                QJsonObject { { "name", "Front" }, { "bounds", QJsonArray { 0, h, w, 0 } } },
                QJsonObject { { "name", "Quorvel Back" },
                    { "bounds", QJsonArray { w + 20, h, 2 * w + 20, 0 } } } } },
        { "customColors",
            QJsonArray { QJsonObject { { "name", "Foil" }, { "spot", true },
                { "color", QJsonObject { { "cmyk", QJsonArray { 0, 0.5, 1, 0 } } } } } } },
        { "layers",
            QJsonArray { QJsonObject { { "name", "Quorvel" }, { "art", dieline } },
                QJsonObject { { "name", "Artwork" },
                    { "art",
                        QJsonArray { rectangle(QStringLiteral("red"), 100, 300, 300, 100,
                                         QJsonObject { { "rgb", QJsonArray { 1, 0, 0 } } }),
                            rectangle(QStringLiteral("foil"), 400, 500, 500, 400,
                                QJsonObject { { "custom", "Foil" }, { "tint", 0 } }) } } },
                QJsonObject { { "name", "Quorvel Back" },
                    { "art",
                        QJsonArray { rectangle(QStringLiteral("back"), w + 100, 300, w + 300, 100,
                            QJsonObject { { "rgb", QJsonArray { 0, 0, 1 } } }) } } } } } };
    const QString path = QDir::temp().filePath(QStringLiteral("pizza.json"));
    // The file object closes when the function returns, which flushes the JSON to disk before the
    // caller can start a host that reads it.
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(document).toJson());
    return path;
}

// Compares segment by segment and in direction, so the same curve drawn from its other end does
// not match. All four points of a segment count, and a distance equal to the tolerance still
// passes.
bool nearPath(const quorvel::Path &a, const quorvel::Path &b, double tolerance)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (const auto &[p, q] :
            { std::pair { a[i].start, b[i].start }, std::pair { a[i].control1, b[i].control1 },
                std::pair { a[i].control2, b[i].control2 }, std::pair { a[i].end, b[i].end } }) {
            if (glm::length(p - q) > tolerance)
                return false;
        }
    }
    return true;
}

// Every cut and crease of `a` has one in `b` within `tolerance` pt, in any order.
void expectSameDieline(const quorvel::DieDrawing &a, const quorvel::DieDrawing &b, double tolerance)
{
    EXPECT_NEAR(a.width, b.width, tolerance);
    EXPECT_NEAR(a.height, b.height, tolerance);
    // The counts are compared first, so extra paths in `b` are noticed although the search below
    // only starts from `a`. A failing ASSERT leaves this function only; the calling test carries
    // on.
    ASSERT_EQ(a.cuts.size(), b.cuts.size());
    for (const quorvel::Path &cut : a.cuts) {
        EXPECT_TRUE(std::any_of(b.cuts.begin(), b.cuts.end(),
            [&](const quorvel::Path &other) { return nearPath(cut, other, tolerance); }));
    }
    ASSERT_EQ(a.folds.size(), b.folds.size());
    for (const quorvel::Fold &fold : a.folds) {
        // Angle, name and animation must match exactly; only the geometry has a tolerance. The
        // label in the failure output tells which crease found no partner.
        EXPECT_TRUE(std::any_of(b.folds.begin(), b.folds.end(), [&](const quorvel::Fold &other) {
            return other.angle == fold.angle && other.name == fold.name
                && other.animation == fold.animation
                && nearPath(fold.segments, other.segments, tolerance);
        })) << label(fold).toStdString();
    }
    // Both bottoms must exist before they are dereferenced below.
    ASSERT_TRUE(a.bottom && b.bottom);
    EXPECT_LE(glm::length(a.bottom->point - b.bottom->point), tolerance);
    EXPECT_EQ(a.bottom->parameters, b.bottom->parameters);
}

struct RoundTripCase
{
    // Selects the plug-in build to load and also ends the test's name.
    const char *label;
    // The version the fake host is started with, paired with the build above.
    const char *hostVersion;
};

void PrintTo(const RoundTripCase &c, std::ostream *out) { *out << c.label; }

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
protected:
    // The pulled dieline of the provider's one plug-in, or the failure.
    std::shared_ptr<app::dieline::Dieline> pull(
        app::dieline::illustrator::IllustratorDataProvider &provider, const QUrl &uri)
    {
        std::string failure;
        std::shared_ptr<app::dieline::Dieline> pulled;
        // A separate flag is needed because a failed load also answers, with a null dieline and a
        // text. Waiting for the dieline itself would turn every failure into a timeout and lose
        // that text.
        bool answered = false;
        provider.load(uri, nullptr, [&](auto dieline, std::string text) {
            answered = true;
            pulled = dieline;
            failure = text;
        });
        EXPECT_TRUE(waitUntil([&] { return answered; }, qv::test::kPatienceMs));
        EXPECT_TRUE(pulled) << failure;
        return pulled;
    }

    // Saves the element to the connection and waits for the outcome. A refusal arrives as a result
    // whose ok() is false, while null means that no answer came in time, so callers check for null
    // first.
    std::shared_ptr<aux::Result> push(app::dieline::illustrator::IllustratorDataProvider &provider,
        const QUrl &uri, app::model::QuorvelElement *element)
    {
        std::shared_ptr<aux::Result> outcome;
        provider.save(element, uri, [&](std::shared_ptr<aux::Result> result) { outcome = result; });
        EXPECT_TRUE(waitUntil([&] { return outcome != nullptr; }, qv::test::kPatienceMs));
        return outcome;
    }
};

TEST_P(RoundTripTest, pullFoldPushPullGivesTheSameDieline)
{
    const RoundTripCase &row = GetParam();
    quorvel::DieDrawing sample;
    app::dieline::json::layoutFromJson(
        aux::readFile(QStringLiteral(QV_SAMPLES "/30x30 Pizza Box.json")), &sample);
    ASSERT_FALSE(sample.folds.empty());
    // Gives one crease both a name and an animation, so that the longest form of the label makes
    // the trip.
    sample.folds[0].name = "Lid";
    sample.folds[0].animation = "1";
    // The document written for the host holds only the marker's position, so parameters left in
    // the sample would make the comparison of bottoms fail.
    sample.bottom->parameters.clear();

    auto provider = startProvider();
    // Pending settings are written out before the host starts, because another process can see
    // only what has reached storage.
    toolbox::qt::files::SettingsFile::open()->sync();
    FakeIllustrator host(QString::fromLatin1(row.hostVersion),
        { QStringLiteral("--document"), pizzaDocument(sample) },
        pluginBuild(QString::fromLatin1(row.label)));
    ASSERT_TRUE(host.waitForLine("startup 0", qv::test::kPatienceMs))
        << host.lines().join('\n').toStdString();
    // Exactly one connection is required, since the next line takes the first entry and uses its
    // address for every pull and push below.
    ASSERT_TRUE(waitUntil([&] { return provider->connections(eDirection::Pull).size() == 1; },
        qv::test::kPatienceMs));
    const QUrl uri = provider->connections(eDirection::Pull)[0].toMap().value("uri").toUrl();

    // Pull: the element of the dieline layer and the artwork.
    const auto first = pull(*provider, uri);
    ASSERT_TRUE(first);
    app::model::registerModelTypes();
    auto document = std::make_shared<app::model::QuorvelDocument>(
        toolbox::qt::model::UndoStackPtr(new QUndoStack));
    const auto built = first->createElement(document.get(), nullptr);
    ASSERT_TRUE(built.store);
    const auto element = built.store;
    EXPECT_EQ(element->get_name(), QStringLiteral("Pizza"));
    const auto pulled = element->dieline()->dieline();
    expectSameDieline(sample, *pulled, 1e-3);
    const auto lid = std::find_if(pulled->folds.begin(), pulled->folds.end(),
        [](const quorvel::Fold &f) { return f.name == "Lid"; });
    // Guards the iterator before it is dereferenced; a lost name would leave it at the end.
    ASSERT_NE(lid, pulled->folds.end());
    EXPECT_EQ(lid->animation, "1");

    const QImage rgb = element->materialFront()->rgbImage()->get_image();
    ASSERT_FALSE(rgb.isNull());
    // The image's resolution is not fixed here, so the scale is derived from its width and applied
    // to both axes.
    const double k = rgb.width() / sample.width; // pixels per point
    // Image rows run downwards while document y runs upwards, hence height - y. The point (200,
    // 200) is the middle of the red rectangle, which spans 100 to 300 both ways, so blended edge
    // pixels cannot disturb the check.
    EXPECT_EQ(rgb.pixel(int(200 * k), int((sample.height - 200) * k)), qRgb(255, 0, 0));
    const auto foil = element->materialFront()->foilMask();
    ASSERT_TRUE(foil);
    // (450, 450) is the middle of the foil rectangle, which must be white in the mask. The red
    // rectangle's middle is checked next and must be black, so ordinary artwork does not count as
    // foil.
    EXPECT_EQ(
        foil->get_image().pixel(int(450 * k), int((sample.height - 450) * k)), qRgb(255, 255, 255));
    EXPECT_EQ(foil->get_image().pixel(int(200 * k), int((sample.height - 200) * k)), qRgb(0, 0, 0));
    // The spot colour's CMYK 0, 0.5, 1, 0 converts to full red, half green (127.5, rounded to 128)
    // and no blue.
    EXPECT_EQ(element->materialFront()->get_foilTint(), QColor(255, 128, 0));

    // Fold: a closed box about 30 cm across.
    document->model()->elementsList()->append(element);
    const auto [snapshot, computing] = document->geometryManager()->snapshot(element, true);
    ASSERT_TRUE(snapshot);
    // The snapshot is handed out while the folding may still be running, so its box is read only
    // after the status has left Processing.
    EXPECT_TRUE(waitUntil(
        [&] { return element->status() != app::model::Processing; }, qv::test::kPatienceMs));
    EXPECT_EQ(element->status(), app::model::OK);
    const auto &box = snapshot->boundingBox();
    // Entries 0 to 2 are the minimum corner and 3 to 5 the maximum. The first extent must lie
    // between 29 and 33; the other two only have an upper limit of 35.
    EXPECT_NEAR(box[3] - box[0], 31.0, 2.0);
    EXPECT_LT(box[4] - box[1], 35.0);
    EXPECT_LT(box[5] - box[2], 35.0);

    // Push into a new document, the host's one closed first.
    host.command("close");
    // The push waits until the host confirms the close, otherwise it could still meet the old
    // document.
    ASSERT_TRUE(host.waitForLine("closed", qv::test::kPatienceMs));
    const auto pushed = push(*provider, uri, element.get());
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(pushed->ok()) << pushed->description().toStdString();

    // Pull again: the same dieline.
    const auto second = pull(*provider, uri);
    ASSERT_TRUE(second);
    const auto again = second->createElement(document.get(), nullptr);
    ASSERT_TRUE(again.store);
    // The original document is closed by now, so the name must have travelled with the push.
    EXPECT_EQ(again.store->get_name(), QStringLiteral("Pizza"));
    // Compared with the first pull instead of the sample, so this step measures only what the push
    // and second pull change. Measured against the sample, the two tolerances could add up to
    // 0.002 pt.
    expectSameDieline(*pulled, *again.store->dieline()->dieline(), 1e-3);

    // A push the host refuses changes nothing and tells the user.
    host.command("dump");
    // 1128353364 is 0x43414E54, the bytes of 'CANT', which is the code expected in the refusal's
    // description below. From here on the host fails its NewArt calls.
    host.command("fail AIArtSuite::NewArt 1128353364");
    ASSERT_TRUE(host.waitForLine("failing AIArtSuite::NewArt", qv::test::kPatienceMs));
    // The dump was requested before the failure was set up, so its line stands just before the
    // "failing" line, second from the end. This relies on the host answering in order and printing
    // a dump as one line.
    const QByteArray before = host.lines()[host.lines().size() - 2];
    const auto refused = push(*provider, uri, element.get());
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok());
    EXPECT_EQ(refused->title(), QStringLiteral("Communication failed"));
    EXPECT_TRUE(refused->description().contains(
        QStringLiteral("- MakeLayoutHelper::addPath()\n- Unable to create new path (error code "
                       "'CANT')")))
        << refused->description().toStdString();
    host.command("dump");
    // The "failing" line came after the first dump, so the old dump is no longer last and cannot
    // satisfy this wait; only a new dump line starting with a brace does.
    ASSERT_TRUE(
        waitUntil([&] { return host.lines().last().startsWith('{'); }, qv::test::kPatienceMs));
    // An exact comparison of the whole dump: a path or layer left behind by the refused push would
    // show up here.
    EXPECT_EQ(host.lines().last(), before);
}

// Each plug-in build runs against a host version of its own. GoogleTest accepts only letters,
// digits and underscores in the generated names, so labels must keep to these; "cs6" gives
// "hostcs6".
INSTANTIATE_TEST_SUITE_P(Builds, RoundTripTest,
    ::testing::Values(RoundTripCase { "2026", "30.1.2" }, RoundTripCase { "2021", "25.4.1" },
        RoundTripCase { "2020", "24.3.0" }, RoundTripCase { "2017", "21.1.0" },
        RoundTripCase { "cs6", "16.0.4" }),
    [](const ::testing::TestParamInfo<RoundTripCase> &row) {
        return std::string("host") + row.param.label;
    });

} // namespace
