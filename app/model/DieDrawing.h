#pragma once

#include "app/model/Anchor.h"
#include "app/model/Layer2d.h"

namespace quorvel {
struct DieDrawing;
}

namespace app::model {

// An element's dieline as a store tree: the creases (`folds`) and cut lines (`cuts`) as layers
// of curves, the four optional anchors and the page size, all in points. It converts from and
// to the fold engine's plain drawing: `setDieline` is the one way a whole dieline enters the
// document, `dieline` the copy that the geometry service and the writers take. GUI thread
// (the document's); the copies that `dieline` makes may go to any thread.
class DieDrawing : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(app::model::Layer2d *folds READ get_foldsRaw NOTIFY foldsChanged)
    Q_PROPERTY(app::model::Layer2d *cuts READ get_cutsRaw NOTIFY cutsChanged)
    Q_PROPERTY(app::model::Anchor *bottom READ get_bottomRaw NOTIFY bottomChanged)
    Q_PROPERTY(app::model::Anchor *top READ get_topRaw NOTIFY topChanged)
    Q_PROPERTY(app::model::Anchor *front READ get_frontRaw NOTIFY frontChanged)
    Q_PROPERTY(app::model::Anchor *back READ get_backRaw NOTIFY backChanged)
    Q_PROPERTY(double width READ width WRITE set_width NOTIFY widthChanged)
    Q_PROPERTY(double height READ height WRITE set_height NOTIFY heightChanged)

public:
    Q_INVOKABLE explicit DieDrawing(toolbox::qt::model::Document *doc);
    ~DieDrawing() override;

    // Replaces the whole drawing with new stores made from `drawing`, as one undo step
    // "Dieline". Angles, width and height are clamped to their bounds, fold names trimmed.
    // Throws toolbox::error::exception while this store is being loaded, and Exception for a
    // null drawing; the model is not changed then.
    void setDieline(const std::shared_ptr<const quorvel::DieDrawing> &drawing);
    // A new engine drawing converted from the model; nothing of it is shared with the model.
    std::shared_ptr<quorvel::DieDrawing> dieline() const;

    // Null when the property holds nothing or a store of another class.
    Layer2dPtr folds() const { return submodel<Layer2d>("folds"); }
    Layer2dPtr cuts() const { return submodel<Layer2d>("cuts"); }
    AnchorPtr bottom() const { return submodel<Anchor>("bottom"); }
    AnchorPtr top() const { return submodel<Anchor>("top"); }
    AnchorPtr front() const { return submodel<Anchor>("front"); }
    AnchorPtr back() const { return submodel<Anchor>("back"); }

    // Each stores the child unless the property already holds that very store; a null anchor
    // means the drawing has no such anchor.
    void set_folds(const Layer2dPtr &layer);
    void set_cuts(const Layer2dPtr &layer);
    void set_bottom(const AnchorPtr &anchor);
    void set_top(const AnchorPtr &anchor);
    void set_front(const AnchorPtr &anchor);
    void set_back(const AnchorPtr &anchor);

    // The page size in points, 0 to 100000.
    double width() const { return getDoubleProperty(QStringLiteral("width")); }
    double height() const { return getDoubleProperty(QStringLiteral("height")); }
    void set_width(double width);
    void set_height(double height);

    Layer2d *get_foldsRaw() const { return folds().get(); }
    Layer2d *get_cutsRaw() const { return cuts().get(); }
    Anchor *get_bottomRaw() const { return bottom().get(); }
    Anchor *get_topRaw() const { return top().get(); }
    Anchor *get_frontRaw() const { return front().get(); }
    Anchor *get_backRaw() const { return back().get(); }

signals:
    void foldsChanged();
    void cutsChanged();
    void bottomChanged();
    void topChanged();
    void frontChanged();
    void backChanged();
    void widthChanged();
    void heightChanged();

private:
    void setChild(const char *key, const toolbox::qt::model::DataStorePtr &child);
};

using DieDrawingPtr = std::shared_ptr<DieDrawing>;
using DieDrawingConstPtr = std::shared_ptr<const DieDrawing>;

} // namespace app::model
