/*
 * Translates a dieline between the fold engine's plain structures and the document's tree of
 * stores. setDieline builds new layers and anchors with the document silenced, then installs them
 * through the property setters inside one blobAction, so the whole import is a single step.
 * dieline walks the tree the other way, from layers to curves to segments to points, and fills a
 * new engine drawing. Both copy the data and must run on the thread this object belongs to.
 */
#include "app/model/DieDrawing.h"

#include "app/common/Exception.h"
#include "app/model/Curve2d.h"
#include "app/model/CurveSegment2d.h"
#include "fold/engine/DieDrawing.h"
#include "toolbox/qt/model/Document.h"

#include <QThread>

#include <optional>

namespace app::model {

namespace {

using toolbox::qt::model::create;
using toolbox::qt::model::Document;
using toolbox::qt::model::storeFromVariant;
using toolbox::qt::model::variantFromStore;

// The explicit length keeps text that follows an embedded zero byte, which a bare char pointer
// would cut off; toUtf8 does the same in the other direction.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

std::string toUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

// The new stores need no undo records of their own: the property assignments that install
// them are the undo step. Each list gets all its items in one assignment, so a drawing is
// built in time linear in its paths and segments.

QPointF pointFrom(const quorvel::Point2 &point) { return QPointF(point.x, point.y); }

// Called while the layer's build holds the silencer.
Curve2dPtr buildCurve(Document *doc, const quorvel::Path &path)
{
    const Curve2dPtr curve = create<Curve2d>(doc);
    QList<toolbox::qt::model::DataStorePtr> segments;
    segments.reserve(int(path.size()));
    for (const quorvel::CubicSegment &from : path) {
        // Neighbouring segments share no point store: the end of one and the start of the next are
        // separate, so moving a joint means writing both.
        segments.append(create<CurveSegment2d>(doc, pointFrom(from.start), pointFrom(from.control1),
            pointFrom(from.control2), pointFrom(from.end)));
    }
    curve->appendItems(segments);
    return curve;
}

Layer2dPtr buildFolds(Document *doc, const std::vector<quorvel::Fold> &folds)
{
    // The silencer needs a name: as an unnamed temporary it would end on this very line, before
    // the curves are built and filled.
    const auto quiet = doc->silencer();
    const Layer2dPtr layer = create<Layer2d>(doc);
    QList<toolbox::qt::model::DataStorePtr> curves;
    curves.reserve(int(folds.size()));
    for (const quorvel::Fold &fold : folds) {
        const Curve2dPtr curve = buildCurve(doc, fold.segments);
        // These setters apply the curve's own rules, so a fold may not read back exactly as it
        // came: the name " Lid " returns from dieline as "Lid".
        curve->set_angle(fold.angle);
        curve->set_name(fromUtf8(fold.name));
        curve->set_animation(fromUtf8(fold.animation));
        curves.append(curve);
    }
    layer->appendItems(curves);
    return layer;
}

// An engine cut is only a path, so its curve keeps angle 0 and empty texts.
Layer2dPtr buildCuts(Document *doc, const std::vector<quorvel::Path> &cuts)
{
    const auto quiet = doc->silencer();
    const Layer2dPtr layer = create<Layer2d>(doc);
    QList<toolbox::qt::model::DataStorePtr> curves;
    curves.reserve(int(cuts.size()));
    for (const quorvel::Path &path : cuts)
        curves.append(buildCurve(doc, path));
    layer->appendItems(curves);
    return layer;
}

AnchorPtr buildAnchor(Document *doc, const std::optional<quorvel::Anchor> &from)
{
    // No anchor becomes a null store, which setDieline installs in place of the earlier anchor;
    // anchorOf turns null back into an empty optional.
    if (!from)
        return nullptr;
    const auto quiet = doc->silencer();
    const AnchorPtr anchor = create<Anchor>(doc);
    anchor->set_point(makeVector2(doc, from->point.x, from->point.y));
    anchor->set_parameters(fromUtf8(from->parameters));
    return anchor;
}

// The readers below visit every point of a drawing: they look at the stores the properties hold
// without taking references to them.

const QString kPointKeys[]
    = { QStringLiteral("v0"), QStringLiteral("v1"), QStringLiteral("v2"), QStringLiteral("v3") };

// A missing point (possible only in a damaged file) reads as the origin rather than
// crashing the geometry service.
quorvel::Point2 pointOf(const Vector2 *point)
{
    return point ? quorvel::Point2(point->x(), point->y()) : quorvel::Point2(0.0, 0.0);
}

// `index` must be 0 to 3, as it picks the key without a check. A store of another class fails the
// cast and reads as the origin, like a missing point.
quorvel::Point2 pointOf(const CurveSegment2d &segment, int index)
{
    return pointOf(qobject_cast<const Vector2 *>(
        toolbox::qt::model::heldStore(segment.get_dataProperty(kPointKeys[index]))));
}

// Calls `visit` with each item of `list` that is a T, in order; anything else is skipped.
template <typename T, typename Visit>
void forEachItem(const toolbox::qt::model::SubmodelsList &list, const Visit &visit)
{
    // The local list keeps the variants in place while the loop uses raw pointers taken from them.
    // A visitor should use its store only during the call.
    const QVariantList items = list.get_itemsVariant().toList();
    for (const QVariant &item : items) {
        if (const T *store = qobject_cast<const T *>(toolbox::qt::model::heldStore(item)))
            visit(*store);
    }
}

quorvel::Path pathOf(const Curve2d &curve)
{
    quorvel::Path path;
    // The count is an upper bound, since items of another class are skipped.
    path.reserve(std::size_t(curve.count()));
    forEachItem<CurveSegment2d>(curve, [&path](const CurveSegment2d &segment) {
        path.push_back(
            { pointOf(segment, 0), pointOf(segment, 1), pointOf(segment, 2), pointOf(segment, 3) });
    });
    return path;
}

// A missing anchor and an anchor without a point stay distinct: the first gives an empty optional,
// the second an anchor at (0, 0) with its parameter text.
std::optional<quorvel::Anchor> anchorOf(const AnchorPtr &anchor)
{
    if (!anchor)
        return std::nullopt;
    return quorvel::Anchor { pointOf(anchor->get_point().get()), toUtf8(anchor->parameters()) };
}

} // namespace

DieDrawing::DieDrawing(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    for (const char *key : { "folds", "cuts" })
        registerDataProperty(
            key, variantFromStore(create<Layer2d>(doc)), boundNone(), boundNone(), Submodel);
    // A new drawing therefore has four anchors, and dieline returns all of them, whereas
    // setDieline can leave some of these slots null.
    for (const char *key : { "bottom", "top", "front", "back" })
        registerDataProperty(
            key, variantFromStore(create<Anchor>(doc)), boundNone(), boundNone(), Submodel);
    registerDataProperty("width", 0.0, 0.0, 100000.0, Value);
    registerDataProperty("height", 0.0, 0.0, 100000.0, Value);
}

DieDrawing::~DieDrawing() = default;

// The drawing is copied into stores, so later changes to it have no effect here. A null one throws
// before the step is opened and leaves the properties as they were.
void DieDrawing::setDieline(const std::shared_ptr<const quorvel::DieDrawing> &drawing)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!drawing)
        throw Exception(QStringLiteral("No dieline to store."));

    blobAction(QStringLiteral("Dieline"), [this, drawing] {
        Document *doc = document();
        // The builder's silencer has ended by the time the setter runs, so the assignment itself
        // is recorded. Holding one across these calls would leave the step without its records.
        set_folds(buildFolds(doc, drawing->folds));
        set_cuts(buildCuts(doc, drawing->cuts));
        set_bottom(buildAnchor(doc, drawing->bottom));
        set_top(buildAnchor(doc, drawing->top));
        set_front(buildAnchor(doc, drawing->front));
        set_back(buildAnchor(doc, drawing->back));
        set_width(drawing->width);
        set_height(drawing->height);
    });
}

std::shared_ptr<quorvel::DieDrawing> DieDrawing::dieline() const
{
    Q_ASSERT(QThread::currentThread() == thread());
    auto drawing = std::make_shared<quorvel::DieDrawing>();

    // An emptied layer slot leaves the engine's list empty instead of failing.
    if (const Layer2dPtr layer = folds()) {
        drawing->folds.reserve(std::size_t(layer->count()));
        forEachItem<Curve2d>(*layer, [&drawing](const Curve2d &curve) {
            // The braces fill the engine's fold by position, so this order must follow the order
            // of its members.
            drawing->folds.push_back(
                { curve.angle(), toUtf8(curve.name()), toUtf8(curve.animation()), pathOf(curve) });
        });
    }
    if (const Layer2dPtr layer = cuts()) {
        drawing->cuts.reserve(std::size_t(layer->count()));
        forEachItem<Curve2d>(
            *layer, [&drawing](const Curve2d &curve) { drawing->cuts.push_back(pathOf(curve)); });
    }

    drawing->bottom = anchorOf(bottom());
    drawing->top = anchorOf(top());
    drawing->front = anchorOf(front());
    drawing->back = anchorOf(back());
    drawing->width = width();
    drawing->height = height();
    return drawing;
}

void DieDrawing::set_folds(const Layer2dPtr &layer) { setChild("folds", layer); }

void DieDrawing::set_cuts(const Layer2dPtr &layer) { setChild("cuts", layer); }

void DieDrawing::set_bottom(const AnchorPtr &anchor) { setChild("bottom", anchor); }

void DieDrawing::set_top(const AnchorPtr &anchor) { setChild("top", anchor); }

void DieDrawing::set_front(const AnchorPtr &anchor) { setChild("front", anchor); }

void DieDrawing::set_back(const AnchorPtr &anchor) { setChild("back", anchor); }

void DieDrawing::set_width(double width) { set_dataProperty(QStringLiteral("width"), width); }

void DieDrawing::set_height(double height) { set_dataProperty(QStringLiteral("height"), height); }

// The test is on identity: a rebuilt layer with equal content is still assigned, while null over
// an already null anchor is skipped.
void DieDrawing::setChild(const char *key, const toolbox::qt::model::DataStorePtr &child)
{
    // A sub-model assignment always counts as a change, even of the same store: skip it so
    // that no empty undo step is recorded.
    const QString name = QString::fromLatin1(key);
    if (storeFromVariant(get_dataProperty(name)) == child)
        return;
    set_dataProperty(name, variantFromStore(child));
}

} // namespace app::model
