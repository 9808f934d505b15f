#pragma once

#include "app/model/geometry/ElementGeometry.h"

#include <QObject>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace toolbox::qt::model {
class PathListener;
} // namespace toolbox::qt::model

namespace app::model {

class Model;
class QuorvelElement;

// Keeps one ElementGeometry for each element of the project's element list and is where the
// preview, the editor, the exporters and the command-line fold ask for an element's latest
// geometry. Lives on the GUI thread; geometryFor() and snapshot() may be called from any thread.
class GeometryManager : public QObject
{
    Q_OBJECT

public:
    // An empty factory means quorvel::createEngine.
    explicit GeometryManager(std::shared_ptr<Model> model, EngineFactory engineFactory = {});
    ~GeometryManager() override;

    // The element's geometry or empty; with `wait`, only once it has answered every request
    // made so far (woken by the geometry when its job publishes or fails).
    ElementGeometryPtr geometryFor(const QuorvelElement *element, bool wait) const;
    ElementGeometryPtr geometryFor(
        const std::shared_ptr<const QuorvelElement> &element, bool wait) const;
    // The latest snapshot and whether a computation is still asked for or running.
    std::pair<ElementSnapshotPtr, bool> snapshot(
        const std::shared_ptr<const QuorvelElement> &element, bool wait) const;

    // Starts folding `drawing` with `element`'s current settings before the element joins the
    // list: the batch fold builds the element's stores meanwhile. The next new element's first
    // rebuild takes that fold if it asks for exactly it. GUI thread.
    void foldAhead(
        const QuorvelElement &element, std::shared_ptr<const quorvel::DieDrawing> drawing);

    // The engine factory used when none is given.
    static EngineFactory defaultEngineFactory();

signals:
    void geometryChanged(const app::model::QuorvelElement *forElement);

private slots:
    void elementsChanged();

private:
    std::vector<ElementGeometryPtr> geometriesCopy() const;

    std::shared_ptr<Model> m_model;
    EngineFactory m_engineFactory;
    std::shared_ptr<toolbox::qt::model::PathListener> m_listener;
    std::unique_ptr<FoldAhead> m_foldAhead; // GUI thread
    // Written on the GUI thread, read from any thread.
    mutable std::mutex m_geometriesLock;
    std::vector<ElementGeometryPtr> m_geometries;
};

using GeometryManagerPtr = std::shared_ptr<GeometryManager>;

} // namespace app::model
