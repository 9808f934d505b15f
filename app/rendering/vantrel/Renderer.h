#pragma once

#include "app/rendering/BaseRenderer.h"
#include "app/rendering/vantrel/OutputParser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

namespace app::exporter {
struct sExportScene;
} // namespace app::exporter

namespace app::rendering::vantrel {

// The final renderer over Vantrel, an outside application run as a child process. At `start`
// the scene is captured on the GUI thread; the pool task then finds the executable, makes a
// job folder of its own, exports the captured scene there as COLLADA ("scene.dae"), writes
// "script.js" with the camera and background, and runs Vantrel twice in the job folder: to
// convert the scene into "scene.vantrel5", then to render "output.png" while it reports its
// progress. Every job folder a renderer made goes with it. Made on the GUI thread.
class Renderer : public BaseRenderer
{
    Q_OBJECT

public:
    // The setting that names Vantrel's application bundle or the folder holding it.
    static constexpr const char *kPathSetting = "Rendering/PathToVantrel";

    explicit Renderer(std::shared_ptr<app::model::QuorvelDocument> document);
    // Waits for a running render, then removes the job folders.
    ~Renderer() override;

    // The native path of Vantrel's executable for the setting's value.
    static QString executablePath(const QString &setting);
    // executablePath of the setting; throws FileException unless it names a regular file. Any
    // thread.
    static QString findExecutable();

protected:
    void prepare() override;
    void render() override;

private:
    void setup();
    void makeJobFolder();
    void exportScene();
    QByteArray writeScript() const;
    void convertScene();
    void renderScene();
    void runChild(const QStringList &arguments);
    bool waitForProcess(QProcess &process);
    void parseProgress(QProcess &process, OutputParser &parser, bool last);
    bool loadResult();

    std::shared_ptr<const app::exporter::sExportScene> m_scene;
    QString m_captureError; // why the scene could not be captured; null when it was

    QString m_executable;
    QString m_jobFolder;
    QString m_sceneFile;
    QStringList m_jobFolders; // every job folder made, removed with the renderer
};

} // namespace app::rendering::vantrel
