#pragma once

#include "toolbox/qt/model/SubmodelsList.h"

#include <QList>
#include <QString>

namespace app::model {

class CurveSegment2d;

// One path of a dieline: its cubic segments in drawing order are the list's items. On a
// crease it also carries the fold angle (degrees, -180 to 180), the crease name and its
// fold-animation text; on a cut these stay at their defaults. GUI thread (the document's).
class Curve2d : public toolbox::qt::model::SubmodelsList
{
    Q_OBJECT
    Q_PROPERTY(double angle READ angle WRITE set_angle NOTIFY angleChanged)
    Q_PROPERTY(QString name READ name WRITE set_name NOTIFY nameChanged)
    Q_PROPERTY(QString animation READ animation WRITE set_animation NOTIFY animationChanged)

public:
    Q_INVOKABLE explicit Curve2d(toolbox::qt::model::Document *doc);
    ~Curve2d() override;

    double angle() const { return getDoubleProperty(QStringLiteral("angle")); }
    QString name() const;
    QString animation() const;
    void set_angle(double angle);
    void set_name(const QString &name);
    void set_animation(const QString &animation);

    // The items that are segments, in order; anything else is skipped.
    QList<std::shared_ptr<CurveSegment2d>> segments() const;

    // SubmodelsList
    bool validateItemType(const toolbox::qt::model::DataStorePtr &item) override;

signals:
    void angleChanged();
    void nameChanged();
    void animationChanged();

protected:
    // Names are kept trimmed, whether set by code, by undo or by loading.
    bool assignProperty(
        const QString &key, sDataPropertyInfo &info, const QVariant &value) override;
};

using Curve2dPtr = std::shared_ptr<Curve2d>;
using Curve2dConstPtr = std::shared_ptr<const Curve2d>;

} // namespace app::model
