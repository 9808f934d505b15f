/*
 * Builds folded carton scenes for the export tests and checks exported GLB bytes by two routes. A
 * scene starts with type registration and a new document, then a layout is parsed into a drawing,
 * attached to an element and turned into geometry. The finished bytes go either through a Node
 * script, which needs them in a file, or through tinygltf, which reads them from memory. Problems
 * while building a scene are recorded as non-fatal gtest failures, so callers still receive an
 * object to work with.
 */
#include "tests/app/exporter/GlbTestSupport.h"
#include "tests/support/Patience.h"

#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/model/DieDrawing.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/geometry/GeometryManager.h"
#include "app/model/registerModelTypes.h"
#include "tests/support/TestFolders.h"
#include "toolbox/qt/model/SubmodelsList.h"

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QUndoStack>

namespace qv::test {

sFoldedScene foldedScene(const QString &layoutPath, const QString &name, double thicknessPt)
{
    // Registration comes before the first document is made, and it runs again for each scene, so
    // it has to tolerate repeated calls.
    app::model::registerModelTypes();
    sFoldedScene scene;
    scene.document = std::make_shared<app::model::QuorvelDocument>(
        toolbox::qt::model::UndoStackPtr(new QUndoStack));
    scene.element = addFoldedElement(*scene.document, layoutPath, name, thicknessPt);
    return scene;
}

std::shared_ptr<app::model::QuorvelElement> addFoldedElement(app::model::QuorvelDocument &document,
    const QString &layoutPath, const QString &name, double thicknessPt)
{
    const auto element = app::model::createQuorvelElement(&document);
    element->set_name(name);
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    try {
        app::dieline::json::layoutFromJson(aux::readFile(layoutPath), drawing.get());
    } catch (const LoadingException &refused) {
        // The failure does not end the function: the element goes on with whatever the drawing
        // held when parsing stopped.
        ADD_FAILURE() << refused.message().toStdString();
    }
    element->dieline()->setDieline(drawing);
    element->set_thickness({ thicknessPt, toolbox::physical::units::Points });
    document.model()->elementsList()->append(element);
    // The snapshot is requested last, once the element has its dieline and thickness and is in the
    // document's list.
    const auto snapshot = document.geometryManager()->snapshot(element, true);
    EXPECT_TRUE(snapshot.first);
    return element;
}

int runTool(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // The two limits add up: kPatienceMs for starting, then 120000 ms (two minutes) for running. A
    // failed start skips the second wait.
    const bool finished
        = process.waitForStarted(qv::test::kPatienceMs) && process.waitForFinished(120000);
    if (!finished)
        process.kill();
    *output = QString::fromUtf8(process.readAll());
    // Text the program printed before the time-out stays in front of this message.
    if (!finished)
        *output += program + " did not finish: " + process.errorString();
    // A crash gives -1 as well, whereas a program that exits normally with 3 gives 3.
    return finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

sFoldedScene foldedTuckEndBox(double thicknessPt)
{
    return foldedScene(QStringLiteral(QV_TEST_DATA "/fold/tuck-end-box.json"),
        QStringLiteral("Tuck box"), thicknessPt);
}

QJsonObject validateGlb(const QByteArray &glb, const QString &name, int *exitCode)
{
    const QString file = QDir(privateRoot()).filePath(name);
    aux::writeFile(file, glb);
    QProcess node;
    node.start("node", { QStringLiteral(QV_TEST_DATA "/../js/validate.js"), file });
    node.waitForFinished(120000);
    *exitCode = node.exitStatus() == QProcess::NormalExit ? node.exitCode() : -1;
    // Codes 0 and 1 are both left to the caller to judge; any other, including -1 after a crash,
    // fails the test with the script's error output.
    if (*exitCode != 0 && *exitCode != 1)
        ADD_FAILURE() << node.readAllStandardError().toStdString();
    // Standard output is read apart from standard error, since stray messages would break the JSON
    // parsing.
    return QJsonDocument::fromJson(node.readAllStandardOutput()).object();
}

bool loadGlb(const QByteArray &glb, tinygltf::Model *model, std::string *error)
{
    tinygltf::TinyGLTF loader;
    // The built-in stb decoder is compiled out by the macros above, so images need this callback.
    loader.SetImageLoader(
        [](tinygltf::Image *image, const int, std::string *err, std::string *, int, int,
            const unsigned char *bytes, int size, void *) {
            QImage decoded;
            if (!decoded.loadFromData(bytes, size, "PNG")) {
                *err += "image does not decode";
                return false;
            }
            // Only the dimensions are passed on; the decoded pixels are dropped, so tests cannot
            // compare them through the model.
            image->width = decoded.width();
            image->height = decoded.height();
            return true;
        },
        nullptr);
    std::string warning;
    return loader.LoadBinaryFromMemory(model, error, &warning,
        reinterpret_cast<const unsigned char *>(glb.constData()), unsigned(glb.size()));
}

} // namespace qv::test
