// A dieline folded by the fold engine on screen: the rectangle with one 90-degree crease, its
// front drawn with a two-colour artwork texture (split at the crease) that arrives through the
// texture loader, from a fixed camera facing the front. Flat, each panel shows its colour;
// folded, the standing panel is seen edge-on and its colour is gone while the base panel stays.
// The engine's front faces run clockwise seen from the side their normals face, as the default
// render state expects, so seen from behind the sheet is culled.
#include "app/renderer/core/binder.h"
#include "app/renderer/materials/TextureMaterial.h"
#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/ImageObject.h"

#include "tests/app/renderer/support/FixedCamera.h"
#include "tests/app/renderer/support/PipelineGLTest.h"
#include "tests/app/renderer/support/TestMeshData.h"
#include "tests/fold/support/Drawings.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <limits>

using namespace app::renderer;

namespace {

constexpr double kPixelsPerPoint = 2.0;
const QColor kClear(Qt::black);
const QColor kLeftColour(230, 40, 20);
const QColor kRightColour(20, 90, 230);

struct Rect
{
    double x0, y0, x1, y1;
    bool contains(double x, double y, double margin) const
    {
        return x > x0 + margin && x < x1 - margin && y > y0 + margin && y < y1 - margin;
    }
    bool near(double x, double y, double margin) const
    {
        return x > x0 - margin && x < x1 + margin && y > y0 - margin && y < y1 + margin;
    }
};

// Layout points to world coordinates, per axis, as the engine placed the flat sheet: read from
// the flat front mesh, whose texture coordinates name the layout point of each vertex.
class LayoutToWorld
{
public:
    LayoutToWorld(const quorvel::Geometry &flatFront, double width, double height)
    {
        for (int axis = 0; axis < 2; ++axis) {
            const auto layout = [&](const quorvel::Vertex &v) {
                return axis == 0 ? v.uv.x * width : (1.0 - v.uv.y) * height;
            };
            const auto [low, high]
                = std::minmax_element(flatFront.vertices.begin(), flatFront.vertices.end(),
                    [&](const auto &a, const auto &b) { return layout(a) < layout(b); });
            m_scale[axis]
                = (high->position[axis] - low->position[axis]) / (layout(*high) - layout(*low));
            m_offset[axis] = low->position[axis] - m_scale[axis] * layout(*low);
        }
    }

    double world(int axis, double layout) const { return m_offset[axis] + m_scale[axis] * layout; }
    double layout(int axis, double world) const { return (world - m_offset[axis]) / m_scale[axis]; }

private:
    double m_scale[2] = {};
    double m_offset[2] = {};
};

class FoldedDielineTest : public qv::test::PipelineGLTest
{
protected:
    void SetUp() override
    {
        qv::test::PipelineGLTest::SetUp();
        if (HasFatalFailure())
            return;
        drawing = std::make_shared<const quorvel::DieDrawing>(
            foldtest::loadLayout("rectangle-crease.json"));
        const auto engine
            = quorvel::createEngine(quorvel::V4, drawing, quorvel::FoldingParameters());
        ASSERT_TRUE(engine);
        snapshot = engine->snapshot();
    }

    std::shared_ptr<const quorvel::Geometry> frontAt(float progress) const
    {
        const auto posed = dielines::transformSnapshot(snapshot, glm::mat4(1.0f), progress);
        for (const auto &geometry : posed->geometries) {
            if (geometry->surface == quorvel::Geometry::Front)
                return geometry;
        }
        return nullptr;
    }

    // The panels from the layout: the outline's bounds split at the crease.
    std::pair<Rect, Rect> panels() const
    {
        Rect bounds { std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
            std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest() };
        for (const quorvel::Path &cut : drawing->cuts) {
            for (const quorvel::CubicSegment &segment : cut) {
                for (const quorvel::Point2 &p : { segment.start, segment.end }) {
                    bounds.x0 = std::min(bounds.x0, p.x);
                    bounds.y0 = std::min(bounds.y0, p.y);
                    bounds.x1 = std::max(bounds.x1, p.x);
                    bounds.y1 = std::max(bounds.y1, p.y);
                }
            }
        }
        const double crease = drawing->folds.at(0).segments.at(0).start.x;
        return { Rect { bounds.x0, bounds.y0, crease, bounds.y1 },
            Rect { crease, bounds.y0, bounds.x1, bounds.y1 } };
    }

    // The artwork: canvas-sized, the left of the crease in one colour, the right in another.
    QImage artwork() const
    {
        const double crease = panels().first.x1;
        const QSize size(
            int(drawing->width * kPixelsPerPoint), int(drawing->height * kPixelsPerPoint));
        return qv::test::makeImage(size, [&](int x, int) {
            return (x + 0.5) / kPixelsPerPoint < crease ? kLeftColour : kRightColour;
        });
    }

    // The front drawn with the texture through a camera looking at the whole canvas along
    // -z (from the front) or +z (from behind).
    QImage draw(const quorvel::Geometry &front, const TexturePtr &texture,
        const LayoutToWorld &place, bool fromBehind = false)
    {
        const double x0 = place.world(0, 0.0), x1 = place.world(0, drawing->width);
        const double y0 = place.world(1, 0.0), y1 = place.world(1, drawing->height);
        const glm::vec3 centre(float(x0 + x1) / 2, float(y0 + y1) / 2, 0.0f);
        const glm::vec3 eye = centre + glm::vec3(0.0f, 0.0f, fromBehind ? -1000.0f : 1000.0f);
        const float halfWidth = float(std::abs(x1 - x0)) / 2;
        const float halfHeight = float(std::abs(y1 - y0)) / 2;
        auto params = std::make_shared<sRenderingParams>();
        params->renderer = pipeline;
        params->backend = backendPtr();
        params->camera = std::make_shared<qv::test::FixedCamera>(
            glm::lookAt(eye, centre, glm::vec3(0.0f, 1.0f, 0.0f)),
            glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, 1.0f, 2000.0f));

        const Mesh3DPtr mesh = backend().createMesh(qv::test::TestMeshData::fromGeometry(front));
        const auto material = TextureMaterial::create(pipeline, texture);
        const FramebufferPtr target = makeFramebuffer(
            QSize(int(drawing->width * kPixelsPerPoint), int(drawing->height * kPixelsPerPoint)),
            true);
        {
            const BindingPtr binding = makeBinding(&backend(), target);
            backend().clear(kClear, eClearFlags::Color | eClearFlags::Depth);
            const BindingPtr materialBinding = makeBinding(&backend(), material);
            sDrawItem item;
            item.material = material;
            mesh->draw(params, item);
        }
        return glContext().readPixels(target);
    }

    // Pixels whose centre lies clearly inside a panel must show that panel's colour, clearly
    // outside both the clear colour; the one-pixel seams along the edges are not judged.
    int mismatches(const QImage &picture, const LayoutToWorld &place, const QColor &left,
        const QColor &right) const
    {
        const auto [leftPanel, rightPanel] = panels();
        const double margin = 1.0 / kPixelsPerPoint;
        int wrong = 0;
        for (int py = 0; py < picture.height(); ++py) {
            for (int px = 0; px < picture.width(); ++px) {
                // The camera frames the canvas: pixel centres map linearly onto it, top row at
                // the top (world y up).
                const double wx = place.world(0, 0.0)
                    + (px + 0.5) / picture.width()
                        * (place.world(0, drawing->width) - place.world(0, 0.0));
                const double wy = std::max(place.world(1, 0.0), place.world(1, drawing->height))
                    - (py + 0.5) / picture.height()
                        * std::abs(place.world(1, drawing->height) - place.world(1, 0.0));
                const double lx = place.layout(0, wx);
                const double ly = place.layout(1, wy);
                QColor expected;
                if (leftPanel.contains(lx, ly, margin))
                    expected = left;
                else if (rightPanel.contains(lx, ly, margin))
                    expected = right;
                else if (!leftPanel.near(lx, ly, margin) && !rightPanel.near(lx, ly, margin))
                    expected = kClear;
                else
                    continue;
                if (picture.pixelColor(px, py) != expected)
                    ++wrong;
            }
        }
        return wrong;
    }

    std::shared_ptr<const quorvel::DieDrawing> drawing;
    std::shared_ptr<const quorvel::Snapshot> snapshot;
};

TEST_F(FoldedDielineTest, theArtworkShowsOnTheFlatAndTheFoldedSheet)
{
    const auto flat = frontAt(0.0f);
    const auto folded = frontAt(1.0f);
    ASSERT_TRUE(flat && folded);
    for (const quorvel::Vertex &vertex : flat->vertices)
        ASSERT_EQ(vertex.normal, glm::vec3(0.0f, 0.0f, 1.0f)) << "the flat front faces +z";
    const LayoutToWorld place(*flat, drawing->width, drawing->height);

    toolbox::qt::model::Document document(std::make_shared<toolbox::qt::model::detached::vh>(), {});
    const auto image = std::make_shared<toolbox::qt::model::ImageObject>(&document, artwork());
    const TextureLoaderPtr loader = backend().textureLoader();
    const TexturePtr texture = loader->createTexture();
    loader->load(texture, image);
    loader->finishAll();

    const QImage flatPicture = draw(*flat, texture, place);
    const QImage foldedPicture = draw(*folded, texture, place);
    saveArtifact(flatPicture, QStringLiteral("flat"));
    saveArtifact(foldedPicture, QStringLiteral("folded"));
    EXPECT_EQ(mismatches(flatPicture, place, kLeftColour, kRightColour), 0);
    EXPECT_EQ(mismatches(foldedPicture, place, kLeftColour, kClear), 0);

    const QImage fromBehind = draw(*flat, texture, place, true);
    saveArtifact(fromBehind, QStringLiteral("from-behind"));
    EXPECT_EQ(mismatches(fromBehind, place, kClear, kClear), 0) << "front faces seen from behind";
}

} // namespace
