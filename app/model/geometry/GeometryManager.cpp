/*
 * Keeps an ElementGeometry for the QuorvelElements in the model's list. A path listener calls
 * elementsChanged(), which reuses the geometry of an element still listed, makes one for a new
 * element and drops the rest. Lookups copy a shared pointer under m_geometriesLock and wait for
 * folds only after releasing it. A fold begun by foldAhead() goes to the first geometry made
 * afterwards.
 */
#include "app/model/geometry/GeometryManager.h"

#include "app/model/Model.h"
#include "app/model/QuorvelElement.h"
#include "toolbox/qt/model/PathListener.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include "fold/quorvel4/engine4/createEngine.h"

namespace app::model {

GeometryManager::GeometryManager(std::shared_ptr<Model> model, EngineFactory engineFactory)
    : m_model(std::move(model))
    , m_engineFactory(engineFactory ? std::move(engineFactory) : defaultEngineFactory())
{
    m_listener = std::make_shared<toolbox::qt::model::PathListener>(
        m_model, QStringLiteral("elementsList.items"));
    connect(m_listener.get(), &toolbox::qt::model::PathListener::changed, this,
        &GeometryManager::elementsChanged);
    // Elements already in the list get their geometries now, without waiting for a change.
    elementsChanged();
}

GeometryManager::~GeometryManager()
{
    // The listener goes first, so no list change can create geometries during teardown.
    m_listener.reset();
    m_foldAhead.reset();
    std::vector<ElementGeometryPtr> geometries;
    {
        std::lock_guard<std::mutex> lock(m_geometriesLock);
        geometries.swap(m_geometries);
    }
    // Destroyed here, outside the lock: each waits for its jobs.
}

EngineFactory GeometryManager::defaultEngineFactory()
{
    return [](quorvel::QuorvelVersion version, std::shared_ptr<const quorvel::DieDrawing> drawing,
               const quorvel::FoldingParameters &parameters) {
        return quorvel::createEngine(version, std::move(drawing), parameters);
    };
}

void GeometryManager::foldAhead(
    const QuorvelElement &element, std::shared_ptr<const quorvel::DieDrawing> drawing)
{
    // Call this before the element enters the list, since elementsChanged() is what passes the
    // fold on. Another call replaces a fold not yet passed on, and destroying that one waits for
    // its job.
    m_foldAhead
        = std::make_unique<FoldAhead>(m_engineFactory, foldRequestOf(element, std::move(drawing)));
}

// Going from elements A, B to B, C keeps B's geometry with its engine and snapshot, makes one for
// C and drops A's.
void GeometryManager::elementsChanged()
{
    std::vector<ElementGeometryPtr> old = geometriesCopy();
    std::vector<ElementGeometryPtr> next;
    const auto *list = m_model->elementsList();
    const int count = list ? list->count() : 0;
    for (int i = 0; i < count; ++i) {
        auto element = std::dynamic_pointer_cast<const QuorvelElement>(list->at(i));
        if (!element)
            continue;
        ElementGeometryPtr found;
        for (const auto &geometry : old) {
            // Matched by identity, so an equal but separate element gets its own geometry.
            if (geometry->element() == element) {
                found = geometry;
                break;
            }
        }
        if (!found) {
            // The move empties m_foldAhead, so a second new element in the same pass gets null and
            // folds as usual.
            found = std::make_shared<ElementGeometry>(
                this, element, m_engineFactory, std::move(m_foldAhead));
        }
        next.push_back(std::move(found));
    }
    {
        std::lock_guard<std::mutex> lock(m_geometriesLock);
        // Only the swap needs the lock; destroying a geometry waits for its jobs, which would
        // block readers if done here.
        m_geometries.swap(next);
    }
    // `next` and `old` now hold the dropped geometries; they go here, on the GUI thread,
    // unless a reader still holds one.
}

std::vector<ElementGeometryPtr> GeometryManager::geometriesCopy() const
{
    std::lock_guard<std::mutex> lock(m_geometriesLock);
    return m_geometries;
}

ElementGeometryPtr GeometryManager::geometryFor(const QuorvelElement *element, bool wait) const
{
    ElementGeometryPtr found;
    {
        std::lock_guard<std::mutex> lock(m_geometriesLock);
        for (const auto &geometry : m_geometries) {
            if (geometry->element().get() == element) {
                found = geometry;
                break;
            }
        }
    }
    // Held here, the geometry and its jobs outlive a removal of the element meanwhile.
    if (wait && found)
        found->waitUntilAnswered();
    return found;
}

ElementGeometryPtr GeometryManager::geometryFor(
    const std::shared_ptr<const QuorvelElement> &element, bool wait) const
{
    return geometryFor(element.get(), wait);
}

std::pair<ElementSnapshotPtr, bool> GeometryManager::snapshot(
    const std::shared_ptr<const QuorvelElement> &element, bool wait) const
{
    // Without a geometry the answer is a null snapshot marked pending, so a null snapshot alone
    // does not tell whether the element is known.
    std::pair<ElementSnapshotPtr, bool> result(nullptr, true);
    const ElementGeometryPtr geometry = geometryFor(element, wait);
    if (!geometry)
        return result;
    result.first = geometry->snapshot();
    result.second = geometry->isPending();
    return result;
}

} // namespace app::model
