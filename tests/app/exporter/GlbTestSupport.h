#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace app::model {
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

namespace tinygltf {
class Model;
}

namespace qv::test {

// A document with one element, named `name`, folded from the JSON layout at `layoutPath` (a
// file or a ":/" resource) at the given board thickness (points); its geometry is computed
// before this returns.
struct sFoldedScene
{
    std::shared_ptr<app::model::QuorvelDocument> document;
    std::shared_ptr<app::model::QuorvelElement> element;
};
sFoldedScene foldedScene(const QString &layoutPath, const QString &name, double thicknessPt);
// Adds one more element, folded the same way, to the document; returns it.
std::shared_ptr<app::model::QuorvelElement> addFoldedElement(app::model::QuorvelDocument &document,
    const QString &layoutPath, const QString &name, double thicknessPt);
// The reverse tuck end carton of tests/data/fold/tuck-end-box.json.
sFoldedScene foldedTuckEndBox(double thicknessPt);

// Runs the Khronos validator (tests/js/validate.js) on the bytes; returns its JSON report and
// sets `exitCode`. An empty object when node could not run.
QJsonObject validateGlb(const QByteArray &glb, const QString &name, int *exitCode);

// Runs an outside program with a generous time-out; returns its exit code (-1 when it could
// not run or did not finish) and its standard output and error in `output`.
int runTool(const QString &program, const QStringList &arguments, QString *output);

// Reads GLB bytes back with tinygltf (images decoded with Qt); false with `error` on failure.
bool loadGlb(const QByteArray &glb, tinygltf::Model *model, std::string *error);

} // namespace qv::test
