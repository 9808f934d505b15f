// The preview's frames of a real document on llvmpipe: the built-in "30x30 Pizza Box" pulled
// into a project, folded by the geometry service and shown by the document scene through a
// fixed document camera, frame by frame as the preview manager runs them, for flat ("Low"),
// X-ray, and modern at "Medium" and "High" (Hardware tier; "High" on a 4-sample target). The
// pictures are left in build/test-artifacts/.
#include "app/model/Material.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/renderer/preview/QuorvelModel3D.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "tests/app/renderer/support/PreviewHarness.h"
#include "tests/support/Pixels.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

using namespace app::renderer;

namespace {

using qv::test::colourDistance;
using qv::test::darkPixels;
using qv::test::differingPixels;

constexpr int kFrameSide = 256;
const QColor kFrom(200, 40, 40);
const QColor kTo(40, 40, 200);

struct FrameCase
{
    const char *name;
    int profile; // 0 "High", 1 "Medium", 2 "Low"
    const char *tier; // the tier override; null for the probed tier (Software on llvmpipe)
    int samples;
    bool xray;
    bool selectionBox; // the profile shows a selected model's box rather than its outline
};

void PrintTo(const FrameCase &c, std::ostream *out) { *out << c.name; }

// Pixels that are not the background: each row of a background is one colour.
int offBackground(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QColor row = image.pixelColor(0, y);
        for (int x = 1; x < image.width(); ++x)
            count += colourDistance(image.pixelColor(x, y), row) > 4 ? 1 : 0;
    }
    return count;
}

class PreviewFrameTest : public qv::test::FoldedPreviewTest,
                         public ::testing::WithParamInterface<FrameCase>
{
protected:
    void SetUp() override
    {
        setUpAtTier(GetParam().tier);
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(foldSample(QStringLiteral("30x30 Pizza Box")));
        sceneParams->set_drawGrid(false);
        sceneParams->set_backgroundFrom(kFrom);
        sceneParams->set_backgroundTo(kTo);
        sceneParams->set_schematicMode(GetParam().xray);
        showInPreview(GetParam().profile, QSize(kFrameSide, kFrameSide), GetParam().samples);
    }

    QImage hiddenFrame()
    {
        element->set_visible(false);
        const QImage hidden = frame();
        element->set_visible(true);
        return hidden;
    }
};

TEST_P(PreviewFrameTest, theBoxCoversPixelsTheBackgroundDoesNot)
{
    const QImage shown = frame();
    saveArtifact(shown);
    const QImage hidden = hiddenFrame();
    saveArtifact(hidden, QStringLiteral("hidden"));

    EXPECT_GT(differingPixels(shown, hidden, 24), kFrameSide * kFrameSide / 20);
    EXPECT_EQ(offBackground(hidden), 0) << "a hidden element leaves no pixels";
    // The corners are background: the gradient from the top to the bottom, or X-ray's black.
    for (const QImage &image : { shown, hidden }) {
        const QColor top = image.pixelColor(1, 0);
        const QColor bottom = image.pixelColor(1, kFrameSide - 1);
        EXPECT_LE(colourDistance(top, GetParam().xray ? QColor(Qt::black) : kFrom), 4)
            << top.name().toStdString();
        EXPECT_LE(colourDistance(bottom, GetParam().xray ? QColor(Qt::black) : kTo), 4)
            << bottom.name().toStdString();
    }
}

TEST_P(PreviewFrameTest, aFrontTintChangesTheBoxColour)
{
    const QImage white = frame();
    element->materialFront()->set_rgbTint(QColor(255, 40, 40));
    const QImage tinted = frame();
    saveArtifact(tinted);

    int greener = 0;
    for (int y = 0; y < kFrameSide; ++y)
        for (int x = 0; x < kFrameSide; ++x)
            greener += white.pixelColor(x, y).green() - tinted.pixelColor(x, y).green() > 20;
    EXPECT_GT(greener, kFrameSide * kFrameSide / 50);
}

TEST_P(PreviewFrameTest, theDielineLinesAddDarkPixels)
{
    const QImage without = frame();
    sceneParams->set_showDieline3D(true);
    const QImage with = frame();
    saveArtifact(with);

    EXPECT_GT(darkPixels(with), darkPixels(without) + kFrameSide);
    sceneParams->set_showDieline3D(false);
    EXPECT_EQ(differingPixels(frame(), without, 24), 0) << "switched off again";
}

TEST_P(PreviewFrameTest, theFoldProgressChangesTheSilhouette)
{
    const QImage hidden = hiddenFrame();
    const QImage folded = frame();
    ASSERT_TRUE(qv::test::foldAfter(*document, element, [&] { element->set_animation(0.0); }));
    const QImage flat = frame();
    saveArtifact(flat, QStringLiteral("flat"));

    int changed = 0;
    for (int y = 0; y < kFrameSide; ++y)
        for (int x = 0; x < kFrameSide; ++x) {
            const QColor background = hidden.pixelColor(x, y);
            const bool inFolded = colourDistance(folded.pixelColor(x, y), background) > 24;
            const bool inFlat = colourDistance(flat.pixelColor(x, y), background) > 24;
            changed += inFolded != inFlat ? 1 : 0;
        }
    EXPECT_GT(changed, kFrameSide * kFrameSide / 20);
}

// Pixels of the selection box's pure blue; the background gradient never comes near it.
int boxPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += colourDistance(image.pixelColor(x, y), QColor(Qt::blue)) < 24 ? 1 : 0;
    return count;
}

TEST_P(PreviewFrameTest, aSelectedModelShowsItsBoxOrItsOutline)
{
    const QImage plain = frame();
    const std::shared_ptr<QuorvelModel3D> model = harness->scene->modelOf(element.get());
    ASSERT_TRUE(model);
    harness->scene->setSelection({ model });
    const QImage selected = frame();
    saveArtifact(selected, QStringLiteral("selected"));

    EXPECT_EQ(boxPixels(plain), 0);
    if (GetParam().selectionBox) {
        EXPECT_GT(boxPixels(selected), kFrameSide) << "the box's twelve edges";
    } else {
        EXPECT_EQ(boxPixels(selected), 0);
        EXPECT_GT(differingPixels(selected, plain, 24), kFrameSide)
            << "the outline around the silhouette";
    }
    harness->scene->setSelection({});
    EXPECT_EQ(boxPixels(frame()), 0) << "deselected";
}

INSTANTIATE_TEST_SUITE_P(Pipelines, PreviewFrameTest,
    ::testing::Values(FrameCase { "Flat", 2, nullptr, 0, false, true },
        FrameCase { "XRay", 2, nullptr, 0, true, true },
        FrameCase { "ModernMedium", 1, "0", 0, false, false },
        FrameCase { "ModernHigh", 0, "0", 4, false, false }),
    [](const ::testing::TestParamInfo<FrameCase> &param) { return param.param.name; });

} // namespace
