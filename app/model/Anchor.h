#pragma once

#include "app/model/Vector2.h"

#include <QString>

namespace app::model {

// A marked point of a dieline (the pack's bottom, top, front or back), in points, with a free
// parameter text that goes to the fold engine unchanged. Always made in code, never by class
// name. GUI thread (the document's).
class Anchor : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(app::model::Vector2 *point READ get_pointRaw NOTIFY pointChanged)
    Q_PROPERTY(QString parameters READ parameters WRITE set_parameters NOTIFY parametersChanged)

public:
    explicit Anchor(toolbox::qt::model::Document *doc);
    ~Anchor() override;

    // Null when the property holds nothing or a store of another class.
    Vector2Ptr get_point() const { return submodel<Vector2>("point"); }
    // Stores `point` unless the property already holds that very store.
    void set_point(const Vector2Ptr &point);
    Vector2 *get_pointRaw() const { return get_point().get(); }

    QString parameters() const;
    void set_parameters(const QString &parameters);

signals:
    void pointChanged();
    void parametersChanged();
};

using AnchorPtr = std::shared_ptr<Anchor>;
using AnchorConstPtr = std::shared_ptr<const Anchor>;

} // namespace app::model
