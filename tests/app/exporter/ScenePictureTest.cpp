// The 3D PDF's page picture, which every viewer without 3D shows, against the preview's picture
// of the same view: the pizza box folded from the file package with front and back artwork
// (tests/data/app/batch/package), exported to PDF and drawn by pdftoppm at 150 dpi, and the
// preview's frame of the same document camera drawn on llvmpipe at the same size. Both
// pictures and their difference are left in build/test-artifacts/.
#include "app/dieline/DielineId.h"
#include "app/dieline/DielineManager.h"
#include "app/dieline/LongOperation.h"
#include "app/dieline/package/PackageDataProvider.h"
#include "app/exporter/ExportScene.h"
#include "app/exporter/IExporter.h"
#include "app/exporter/PDF.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/SceneParams.h"
#include "app/renderer/camera/QuorvelCamera.h"
#include "app/renderer/preview/QuorvelScene.h"
#include "tests/app/exporter/GlbTestSupport.h"
#include "tests/app/renderer/support/PreviewHarness.h"
#include "tests/support/ManualClock.h"
#include "tests/support/Pixels.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>

namespace {

using qv::test::colourDistance;

// The page of 600 x 450 pt at 150 dpi.
const QSize kPage(1250, 938);
const QColor kBackground(150, 150, 150);
// What a pixel shows, told by its colour.
enum class eSeen { Background, Outside, Other };

// The front artwork is blue and yellow under a red tint: the box's outside shows red, darker
// or lighter with the light, and nothing else of the box is red.
eSeen seen(const QColor &pixel)
{
    if (colourDistance(pixel, kBackground) <= 12)
        return eSeen::Background;
    const int r = pixel.red(), g = pixel.green(), b = pixel.blue();
    if (r >= 16 && 3 * g < r && 3 * b < r)
        return eSeen::Outside;
    return eSeen::Other;
}

class ScenePictureTest : public qv::test::FoldedPreviewTest
{
protected:
    void SetUp() override
    {
        FoldedPreviewTest::SetUp();
        if (HasFatalFailure())
            return;
        document = qv::test::emptyDocument();
        pullPackage(QStringLiteral(QV_TEST_DATA "/app/batch/package"));
        element = qv::test::onlyElement(*document);
        ASSERT_TRUE(element);
        ASSERT_TRUE(qv::test::foldAfter(*document, element));
        sceneParams = document->model()->submodel<app::model::SceneParams>("sceneParams");
        sceneParams->set_drawGrid(false);
        sceneParams->set_backgroundFrom(kBackground);
        sceneParams->set_backgroundTo(kBackground);
    }

    void pullPackage(const QString &folder)
    {
        app::dieline::DielineManager manager([this] { return document; },
            { { app::dieline::eProviderType::Package,
                [] { return std::make_shared<app::dieline::package::PackageDataProvider>(); } } });
        std::unique_ptr<app::dieline::LongOperation> operation(manager.prepareOperation(nullptr));
        bool done = false;
        QObject::connect(
            operation.get(), &app::dieline::LongOperation::done, [&done] { done = true; });
        manager.pull(operation.get(), app::dieline::DielineId::fromLocalFile(folder));
        ASSERT_TRUE(done);
    }

    // The page as a viewer without 3D shows it, drawn by pdftoppm at 150 dpi.
    QImage pdfPage(const QString &name)
    {
        app::exporter::PDF pdf;
        const app::exporter::sExportScene scene = app::exporter::captureScene(document, nullptr);
        const QString folder = QStringLiteral(QV_TEST_ARTIFACTS "/exports/picture");
        QDir().mkpath(folder);
        const QString file = folder + '/' + name + QStringLiteral(".pdf");
        const app::exporter::FileMap files = pdf.exportScene(scene, file,
            { { app::exporter::kViewportWidth, 800 }, { app::exporter::kViewportHeight, 600 } },
            nullptr);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(files.first());
        out.close();
        QString output;
        const QString png = file.chopped(4) + QStringLiteral("-page");
        EXPECT_EQ(qv::test::runTool(QStringLiteral("pdftoppm"),
                      { "-r", "150", "-png", "-singlefile", file, png }, &output),
            0)
            << output.toStdString();
        return QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    // The preview's frame of the document camera, once the camera has arrived there.
    QImage previewFrame()
    {
        showInPreview(2, kPage);
        harness->camera->setViewportSize(QSizeF(kPage));
        frame();
        // The camera glides to the document's pose as the frames' time goes by.
        for (int step = 0; step < 60 && harness->camera->smoother().isMoving(); ++step) {
            harness->clock->advance(std::chrono::milliseconds(500));
            draw();
        }
        EXPECT_FALSE(harness->camera->smoother().isMoving());
        return draw().convertToFormat(QImage::Format_RGB32);
    }
};

// Whether the preview shows the box's outside all around the pixel, away from any edge, where
// the two pictures' smoothing differs.
bool insideOutsideArea(const QImage &preview, int x, int y)
{
    constexpr int kMargin = 2;
    for (int dy = -kMargin; dy <= kMargin; ++dy) {
        for (int dx = -kMargin; dx <= kMargin; ++dx) {
            const QPoint at(x + dx, y + dy);
            if (!preview.rect().contains(at) || seen(preview.pixelColor(at)) != eSeen::Outside)
                return false;
        }
    }
    return true;
}

// Counted over the two pictures: pixels whose kind differs, and pixels where the preview shows
// the box's outside, away from its edges, and the page something else: the inside or the
// background through it.
struct sComparison
{
    int model = 0; // pixels of the model in the preview
    int outside = 0; // pixels of the box's outside in the preview
    int outline = 0; // model in one picture, background in the other
    int coloured = 0; // model in both, colours further apart than the light explains
    int throughOutside = 0;
    QImage difference;
};

sComparison compare(const QImage &page, const QImage &preview)
{
    sComparison c;
    c.difference = QImage(page.size(), QImage::Format_RGB32);
    c.difference.fill(Qt::white);
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor p = page.pixelColor(x, y), q = preview.pixelColor(x, y);
            const eSeen onPage = seen(p), inPreview = seen(q);
            c.model += inPreview != eSeen::Background;
            c.outside += inPreview == eSeen::Outside;
            QColor mark = Qt::white;
            if ((onPage == eSeen::Background) != (inPreview == eSeen::Background)) {
                ++c.outline;
                mark = Qt::black;
            } else if (onPage != eSeen::Outside && inPreview == eSeen::Outside
                && insideOutsideArea(preview, x, y)) {
                ++c.throughOutside;
                mark = QColor(255, 128, 0);
            } else if (onPage != eSeen::Background && colourDistance(p, q) > 64) {
                ++c.coloured;
                mark = Qt::gray;
            }
            c.difference.setPixelColor(x, y, mark);
        }
    }
    return c;
}

// The preview and the page show the same box from the same camera: the same outline, and the
// lid's outside where the preview shows it, never the inside through it.
TEST_F(ScenePictureTest, pdfPagePictureShowsWhatThePreviewShows)
{
    for (const auto &[name, yaw, pitch] :
        { std::tuple<const char *, float, float> { "above", 30.0f, 35.0f },
            std::tuple<const char *, float, float> { "low", 120.0f, 12.0f } }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(qv::test::aimAtFoldedElement(*document, element));
        app::model::sCameraInfo pose = *sceneParams->camera()->cameraInfo();
        pose.yaw = yaw;
        pose.pitch = pitch;
        sceneParams->camera()->setCamera(pose);

        const QImage page = pdfPage(QStringLiteral("pizza-artwork-%1").arg(name));
        ASSERT_EQ(page.size(), kPage);
        const QImage preview = previewFrame();
        saveArtifact(preview, QStringLiteral("%1-preview").arg(name));
        saveArtifact(page, QStringLiteral("%1-pdf-page").arg(name));
        const sComparison c = compare(page, preview);
        saveArtifact(c.difference, QStringLiteral("%1-difference").arg(name));
        const int area = kPage.width() * kPage.height();
        std::cout << "[picture] " << name << ": the model covers " << c.model << " of " << area
                  << " pixels in the preview, its outside " << c.outside << "; " << c.outline
                  << " differ in outline, " << c.coloured << " in colour, and at "
                  << c.throughOutside
                  << " the page shows something else where the preview shows the outside"
                  << std::endl;
        EXPECT_GT(c.outside, area / 20);
        EXPECT_LT(c.outline, c.model / 50);
        // The picture draws no foil, which the preview shows on a side panel of the low view.
        EXPECT_LT(c.coloured, c.model / 10);
        EXPECT_LT(c.throughOutside, c.outside / 1000);
    }
}

} // namespace
