/*
 * Keeps paint-ready copies of an element's curves, anchors and problems, and carries edits of the
 * selection back to the document. Listeners on the element start the rebuild functions, which
 * refill the copies and emit the signals that views follow; edits go the other way through
 * writeCreases and modifyAnchor. Anchors and problems are rebuilt on each reported edit, but
 * curves only when the dieline or one of its layers is replaced. Such a replacement is recognised
 * by comparing the layers the curves were built from with the present ones.
 */
#include "app/editor/Presenter.h"

#include "app/model/Curve2d.h"
#include "app/model/CurveSegment2d.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/geometry/GeometryManager.h"
#include "fold/engine/Problem.h"
#include "fold/problems/catalogue.h"
#include "toolbox/qt/KeyPathListener.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/PathListener.h"

#include <QThread>

#include <cmath>

namespace app::editor {

using app::model::Anchor;
using app::model::AnchorPtr;
using app::model::Curve2d;
using app::model::DieDrawing;

namespace {

// The anchor locations in the order the editor lists them.
constexpr int kListedLocations[] = { Bottom, Top, Front, Back };

// Null means either an absent anchor or an unknown location.
AnchorPtr anchorAt(const DieDrawing &dieline, int location)
{
    switch (location) {
    case Bottom:
        return dieline.bottom();
    case Front:
        return dieline.front();
    case Top:
        return dieline.top();
    case Back:
        return dieline.back();
    default:
        return nullptr;
    }
}

// A null anchor removes the one at that location; modifyAnchor relies on this.
void setAnchorAt(DieDrawing &dieline, int location, const AnchorPtr &anchor)
{
    switch (location) {
    case Bottom:
        dieline.set_bottom(anchor);
        break;
    case Front:
        dieline.set_front(anchor);
        break;
    case Top:
        dieline.set_top(anchor);
        break;
    case Back:
        dieline.set_back(anchor);
        break;
    default:
        break;
    }
}

// A missing point (possible only in a damaged file) reads as the origin.
glm::vec2 pointOf(const app::model::Vector2Ptr &point)
{
    return point ? glm::vec2(float(point->x()), float(point->y())) : glm::vec2(0.f, 0.f);
}

CubicSegment makeSegment(const app::model::CurveSegment2d &segment)
{
    return CubicSegment(pointOf(segment.get_v0()), pointOf(segment.get_v1()),
        pointOf(segment.get_v2()), pointOf(segment.get_v3()));
}

// Samples are evenly spaced in the path's parameter, not in length. Dividing by kSamples - 1 makes
// the last one fall exactly on 1, so both ends of the path are included. The bounds only ever grow
// here, so the curve passed in has to be a fresh one.
void sampleCurve(EditorCurve &curve)
{
    curve.samples.clear();
    // Without segments there are no samples, and hitTestCrease then finds nothing.
    if (curve.segments.empty())
        return;
    curve.samples.reserve(EditorCurve::kSamples);
    for (int i = 0; i < EditorCurve::kSamples; ++i) {
        const glm::vec2 sample
            = evaluatePath(curve.segments, float(i) / float(EditorCurve::kSamples - 1));
        curve.samples.push_back(sample);
        curve.boundsMin = glm::min(curve.boundsMin, sample);
        curve.boundsMax = glm::max(curve.boundsMax, sample);
    }
}

void appendCurves(QVector<EditorCurve> &curves, const app::model::Layer2dPtr &layer, bool isCut)
{
    if (!layer)
        return;
    for (const std::shared_ptr<Curve2d> &store : layer->curves()) {
        EditorCurve curve;
        for (const auto &segment : store->segments())
            curve.segments.push_back(makeSegment(*segment));
        curve.isCut = isCut;
        // Taken as a plain pointer, so the entry does not keep the curve alive; users of the entry
        // test it before use.
        curve.store = store.get();
        sampleCurve(curve);
        curves.append(std::move(curve));
    }
}

bool sameAngle(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

} // namespace

Presenter::Presenter(app::model::QuorvelElement &element)
    : m_element(std::static_pointer_cast<app::model::QuorvelElement>(element.asSmartPtr()))
{
    Q_ASSERT_X(m_element, "Presenter::Presenter", "pass an element that lives in a document");

    m_statusListener = std::make_shared<toolbox::qt::KeyPathListener>(
        QPointer<QObject>(m_element.get()), QStringLiteral("status"));
    // The callbacks capture this; the listeners are held by the presenter and released in shutdown
    // or with it.
    m_statusListener->onChanged = [this] { onStatusChanged(); };
    // Made before the listener to the dieline itself: replacing the dieline notifies both,
    // and the replacement's handler is to run last.
    m_dielineEditsListener = std::make_shared<toolbox::qt::model::PathListener>(
        m_element, QStringLiteral("dieline.*"));
    m_dielineEditsListener->onChanged = [this] { onDielineEdited(); };
    m_dielineListener
        = std::make_shared<toolbox::qt::model::PathListener>(m_element, QStringLiteral("dieline"));
    m_dielineListener->onChanged = [this] { onDielineReplaced(); };

    rebuildCurves();
    rebuildAnchors();
    rebuildProblems();
}

Presenter::~Presenter() = default;

app::model::QuorvelGeometryStatus Presenter::status() const
{
    const QVariant value = m_element->property("status");
    // A status that can't be read counts as Processing, which disables the menu and the selection
    // and keeps the problem list empty.
    if (!value.canConvert<app::model::QuorvelGeometryStatus>())
        return app::model::Processing;
    return value.value<app::model::QuorvelGeometryStatus>();
}

QVariantList Presenter::problems() const
{
    QVariantList list;
    for (const app::problems::ProblemInfo &info : app::problems::describeAll(m_problems)) {
        list.append(QVariantMap { { QStringLiteral("severity"), int(info.level) },
            { QStringLiteral("title"), info.title }, { QStringLiteral("text"), info.description },
            { QStringLiteral("link"), info.link } });
    }
    return list;
}

void Presenter::setSelectedProblem(int index)
{
    if (m_selectedProblem == index)
        return;
    // The index isn't checked here: selectedProblemEntry returns null for one outside the list,
    // and -1 stands for no problem.
    m_selectedProblem = index;
    emit selectedProblemChanged();
}

void Presenter::setSelectedCreaseAngle(double degrees)
{
    // A field without a common value shows no number: that is nothing to write.
    if (!std::isfinite(degrees))
        return;
    writeCreases([degrees](Curve2d &crease) { crease.set_angle(degrees); });
}

void Presenter::setSelectedCreaseName(const QString &name)
{
    writeCreases([&name](Curve2d &crease) { crease.set_name(name); });
}

void Presenter::setSelectedCreaseAnimation(const QString &animation)
{
    writeCreases([&animation](Curve2d &crease) { crease.set_animation(animation); });
}

QString Presenter::selectedAnchorParameters() const
{
    for (const EditorAnchor &anchor : m_anchors) {
        if (anchor.selected)
            return anchor.parameters;
    }
    return QString();
}

void Presenter::setSelectedAnchorParameters(const QString &parameters)
{
    for (EditorAnchor &anchor : m_anchors) {
        if (!anchor.selected)
            continue;
        if (anchor.parameters == parameters)
            return;
        // The copy takes the new text before the document does, so a field that sends the same
        // text back stops at the comparison above.
        anchor.parameters = parameters;
        // If the listener reports this edit at once, rebuildAnchors replaces m_anchors and the
        // reference held by this loop is gone. That is why the anchor isn't touched after the call
        // and the loop ends.
        modifyAnchor(
            anchor.location, [&parameters](Anchor &store) { store.set_parameters(parameters); });
        emit selectedAnchorParametersChanged();
        return;
    }
}

// After this no document change reaches the presenter. A replacement check that is already queued
// sees the null dieline listener and does nothing.
void Presenter::shutdown()
{
    m_statusListener.reset();
    m_dielineEditsListener.reset();
    m_dielineListener.reset();
}

bool Presenter::menuEnabled() const { return status() != app::model::Processing; }

bool Presenter::selectionEnabled() const { return status() != app::model::Processing; }

QVector<Curve2d *> Presenter::selectedCreases() const
{
    QVector<Curve2d *> stores;
    // Creases destroyed since they were selected read as null and are left out, so the result can
    // be shorter than the selection.
    for (const QPointer<Curve2d> &store : m_selectedCreases) {
        if (store)
            stores.append(store.data());
    }
    return stores;
}

std::shared_ptr<quorvel::Problem> Presenter::selectedProblemEntry() const
{
    if (m_selectedProblem < 0 || m_selectedProblem >= int(m_problems.size()))
        return nullptr;
    return m_problems[size_t(m_selectedProblem)];
}

void Presenter::clearSelection()
{
    // The list has to be emptied along with the selection kind, because painting highlights
    // whatever the list holds without looking at the kind.
    m_selectedCreases.clear();
    for (EditorAnchor &anchor : m_anchors)
        anchor.selected = false;
    m_selectedElement = NothingSelected;
    emit selectedElementChanged();
}

void Presenter::selectAnchor(int location)
{
    m_selectedCreases.clear();
    bool exists = false;
    for (EditorAnchor &anchor : m_anchors) {
        anchor.selected = anchor.location == location;
        exists = exists || anchor.selected;
    }
    // A location without an anchor ends with nothing selected, though the previous selection is
    // gone as well.
    m_selectedElement = exists ? AnchorSelected : NothingSelected;
    emit selectedElementChanged();
}

void Presenter::selectCrease(int curveIndex, bool add)
{
    // The index refers to m_curves, which holds cuts too. Whether it is a crease isn't tested, so
    // the caller passes one that creaseAt found.
    if (curveIndex < 0 || curveIndex >= m_curves.size())
        return;
    for (EditorAnchor &anchor : m_anchors)
        anchor.selected = false;
    if (!add)
        m_selectedCreases.clear();
    m_selectedCreases.append(m_curves[curveIndex].store);
    // Done before the signal, so that a receiver already reads the common values of the new
    // selection.
    refreshCreaseValues();
    m_selectedElement = CreasesSelected;
    emit selectedElementChanged();
}

// The presenter shares ownership of the element, which can therefore outlive its place in the
// document; it then has no root.
bool Presenter::elementInDocument() const { return m_element->root() != nullptr; }

void Presenter::setAnchorPosition(int location, glm::vec2 point)
{
    // The copy is moved at once, so a paint finds the new position without depending on the
    // listener.
    for (EditorAnchor &anchor : m_anchors) {
        if (anchor.location == location) {
            anchor.x = double(point.x);
            anchor.y = double(point.y);
        }
    }
    // The anchor gets a whole new point in one assignment instead of two edits of x and y.
    const auto vector = app::model::makeVector2(m_element->document(), point.x, point.y);
    modifyAnchor(location, [&vector](Anchor &anchor) { anchor.set_point(vector); });
}

void Presenter::removeAnchor(int location)
{
    for (const EditorAnchor &anchor : qAsConst(m_anchors)) {
        if (anchor.selected) {
            setSelectedElement(NothingSelected);
            break;
        }
    }
    // Without a change function modifyAnchor removes the anchor.
    modifyAnchor(location);
}

void Presenter::onStatusChanged()
{
    // The problems depend on the status, since none are listed while it is Processing.
    rebuildProblems();
    rebuildAnchors();
    // The curves are the same, but this is the signal on which the canvas repaints, and the
    // anchors and problems may have changed.
    emit curvesChanged();
    emit statusChanged();
}

void Presenter::onDielineReplaced()
{
    // The selected creases belong to the old dieline, so they go before anything is rebuilt. The
    // last signal comes when all lists are filled, so a receiver that measures the curves gets the
    // new ones.
    m_selectedCreases.clear();
    setSelectedElement(NothingSelected);
    rebuildCurves();
    rebuildAnchors();
    rebuildProblems();
    emit newDielineReceived();
}

void Presenter::onDielineEdited()
{
    rebuildAnchors();
    rebuildProblems();
    if (!m_selectedCreases.isEmpty()) {
        // The selection survives an edit only if every crease in it still exists and is among the
        // listed curves. One missing crease drops the whole selection, so the shown common values
        // can't describe a part of it.
        const bool allListed = std::all_of(m_selectedCreases.cbegin(), m_selectedCreases.cend(),
            [this](const QPointer<Curve2d> &store) {
                return store
                    && std::any_of(
                        m_curves.cbegin(), m_curves.cend(), [&store](const EditorCurve &curve) {
                            return !curve.isCut && curve.store == store;
                        });
            });
        if (allListed) {
            refreshCreaseValues();
        } else {
            m_selectedCreases.clear();
            setSelectedElement(NothingSelected);
        }
    }
    if (layersReplaced())
        scheduleReplacementCheck();
}

void Presenter::rebuildCurves()
{
    m_curves.clear();
    const auto dieline = dielineStore();
    // Remembered without ownership, for layersReplaced to compare with later.
    m_builtCuts = dieline ? dieline->cuts() : nullptr;
    m_builtFolds = dieline ? dieline->folds() : nullptr;
    // Cuts come first, so creases are painted over them and their indices follow: with 3 cuts and
    // 2 folds the creases are 3 and 4.
    appendCurves(m_curves, m_builtCuts.lock(), true);
    appendCurves(m_curves, m_builtFolds.lock(), false);
    emit curvesChanged();
}

void Presenter::rebuildAnchors()
{
    // Built apart from m_anchors, because the old list is still needed to carry each selected flag
    // over by location.
    QVector<EditorAnchor> anchors;
    if (const auto dieline = dielineStore()) {
        for (int location : kListedLocations) {
            const AnchorPtr store = anchorAt(*dieline, location);
            if (!store)
                continue;
            EditorAnchor anchor;
            anchor.location = location;
            const glm::vec2 point = pointOf(store->get_point());
            anchor.x = double(point.x);
            anchor.y = double(point.y);
            anchor.parameters = store->parameters();
            for (const EditorAnchor &old : qAsConst(m_anchors)) {
                if (old.location == location)
                    anchor.selected = old.selected;
            }
            anchors.append(anchor);
        }
    }
    m_anchors = anchors;
    emit selectedAnchorParametersChanged();

    // The selected anchor may be the one that disappeared; the selection then ends with it.
    if (m_selectedElement == AnchorSelected
        && std::none_of(m_anchors.cbegin(), m_anchors.cend(),
            [](const EditorAnchor &anchor) { return anchor.selected; }))
        setSelectedElement(NothingSelected);
}

void Presenter::rebuildProblems()
{
    m_problems.clear();
    // An element without a document, or in one of another type, gets an empty list.
    if (auto *document = dynamic_cast<app::model::QuorvelDocument *>(m_element->document())) {
        const auto [snapshot, computing] = document->geometryManager()->snapshot(m_element, false);
        // Results are taken only when a snapshot exists, no computation is running and the status
        // isn't Processing, so outdated problems aren't shown beside a changed dieline.
        if (!computing && snapshot && status() != app::model::Processing)
            m_problems = app::problems::filterCoded(snapshot->problems());
    }
    emit problemsChanged();
    // Each rebuild goes back to the first problem, or to -1 for an empty list. This follows
    // problemsChanged so that the index already refers to the new list.
    setSelectedProblem(m_problems.empty() ? -1 : 0);
}

// The first living crease supplies the values and each later one can only blank them. Angles 90,
// 45, 90 give NaN at the second, and since NaN equals nothing it stays NaN at the third. Names
// work alike with an empty string: A, B, A ends empty.
void Presenter::refreshCreaseValues()
{
    m_selectedCreaseAngle = std::numeric_limits<double>::quiet_NaN();
    m_selectedCreaseName.clear();
    m_selectedCreaseAnimation.clear();
    bool first = true;
    for (const QPointer<Curve2d> &store : qAsConst(m_selectedCreases)) {
        if (!store)
            continue;
        const double angle = store->angle();
        const QString name = store->name();
        const QString animation = store->animation();
        if (first) {
            m_selectedCreaseAngle = angle;
            m_selectedCreaseName = name;
            m_selectedCreaseAnimation = animation;
            first = false;
            continue;
        }
        if (!sameAngle(m_selectedCreaseAngle, angle))
            m_selectedCreaseAngle = std::numeric_limits<double>::quiet_NaN();
        if (m_selectedCreaseName != name)
            m_selectedCreaseName.clear();
        if (m_selectedCreaseAnimation != animation)
            m_selectedCreaseAnimation.clear();
    }
    emit selectedCreaseAngleChanged();
    emit selectedCreaseNameChanged();
    emit selectedCreaseAnimationChanged();
}

// Sets only the kind and emits even if it is unchanged; the crease list and the anchors' flags are
// left to the caller.
void Presenter::setSelectedElement(int selection)
{
    m_selectedElement = selection;
    emit selectedElementChanged();
}

void Presenter::scheduleReplacementCheck()
{
    // A new dieline arrives as one change per layer and anchor; rebuilding once it is whole
    // keeps the curves from mixing two dielines and reports the new one after everything else.
    if (m_replacementScheduled)
        return;
    m_replacementScheduled = true;
    // Queued, so it runs from the event loop after the current changes. With this as the context,
    // Qt drops the call if the presenter is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Reset before the check, so that a change made during the rebuild can schedule
            // another one.
            m_replacementScheduled = false;
            // Compared again because the dieline listener may have rebuilt the curves in the
            // meantime, and then nothing is left to do.
            if (m_dielineListener && layersReplaced())
                onDielineReplaced();
        },
        Qt::QueuedConnection);
}

// Compares identity, not content: an edit inside a layer is no replacement. Locking weak pointers
// avoids mistaking a new layer for an old one that was freed at the same address.
bool Presenter::layersReplaced() const
{
    const auto dieline = dielineStore();
    const auto cuts = dieline ? dieline->cuts() : nullptr;
    const auto folds = dieline ? dieline->folds() : nullptr;
    return m_builtCuts.lock() != cuts || m_builtFolds.lock() != folds;
}

void Presenter::writeCreases(const std::function<void(Curve2d &)> &write)
{
    if (m_selectedElement != CreasesSelected)
        return;
    toolbox::qt::model::Document *document = m_element->document();
    // One undo step for all of them (recording is off only while a document loads).
    const auto group
        = document->isUndoEnabled() ? document->guardedUndoGrouping(QString()) : nullptr;
    // The loop runs over a copy of the list, so a listener that changes m_selectedCreases in
    // response to a write doesn't disturb it.
    for (Curve2d *crease : selectedCreases())
        write(*crease);
}

// Covers three cases: an empty function removes the anchor, an existing anchor is changed in
// place, and a missing one is created, filled and added.
void Presenter::modifyAnchor(int location, const std::function<void(Anchor &)> &change)
{
    const auto dieline = dielineStore();
    if (!dieline)
        return;
    if (!change) {
        setAnchorAt(*dieline, location, nullptr);
        return;
    }
    AnchorPtr anchor = anchorAt(*dieline, location);
    if (anchor) {
        change(*anchor);
        return;
    }
    // A new anchor is filled before it joins the dieline, so adding it is one undo step.
    toolbox::qt::model::Document *document = dieline->document();
    {
        // The braces end the silencer before setAnchorAt, the step that has to be recorded.
        const auto quiet = document->silencer();
        anchor = toolbox::qt::model::create<Anchor>(document);
        change(*anchor);
    }
    setAnchorAt(*dieline, location, anchor);
}

// Can be null, which each caller tests.
std::shared_ptr<DieDrawing> Presenter::dielineStore() const { return m_element->dieline(); }

} // namespace app::editor
