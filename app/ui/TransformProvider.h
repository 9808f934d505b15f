#pragma once

#include "app/model/sMatrix4x4.h"
#include "toolbox/paper/paper.h"

#include <QObject>
#include <QPointer>

namespace toolbox::qt::model {
class DataStore;
} // namespace toolbox::qt::model

namespace app::ui {

// An element's 4x4 transform as an offset and three rotation angles for QML. The offset is
// offered as paper lengths in centimetres (uniX, uniY, uniZ) and through three value providers
// (x, y, z) that show them in the display unit; the angles are roll, pitch and yaw in degrees
// in the application's Euler convention. Every write builds a matrix and stores it through the
// data store (undoable); what QML sees is always read back from the stored matrix. A rotation
// write keeps the offset and drops any scale or shear. Made by the application controller for
// QML, which owns it; the value providers are its children and stay with it. GUI thread; the
// store is not owned and may go first.
class TransformProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(toolbox::paper::universal_t uniX READ uniX WRITE setUniX NOTIFY transformChanged)
    Q_PROPERTY(toolbox::paper::universal_t uniY READ uniY WRITE setUniY NOTIFY transformChanged)
    Q_PROPERTY(toolbox::paper::universal_t uniZ READ uniZ WRITE setUniZ NOTIFY transformChanged)
    Q_PROPERTY(float yaw READ yaw WRITE setYaw NOTIFY transformChanged)
    Q_PROPERTY(float pitch READ pitch WRITE setPitch NOTIFY transformChanged)
    Q_PROPERTY(float roll READ roll WRITE setRoll NOTIFY transformChanged)
    Q_PROPERTY(QObject *x READ providerX CONSTANT)
    Q_PROPERTY(QObject *y READ providerY CONSTANT)
    Q_PROPERTY(QObject *z READ providerZ CONSTANT)

public:
    // `property` names an sMatrix4x4 property of `store` (an element's "transform").
    TransformProvider(toolbox::qt::model::DataStore *store, const QString &property);

    // Centimetres; the other unit slots are unset.
    toolbox::paper::universal_t uniX() const { return offset(0); }
    toolbox::paper::universal_t uniY() const { return offset(1); }
    toolbox::paper::universal_t uniZ() const { return offset(2); }
    // Any unit; an empty length changes nothing.
    void setUniX(const toolbox::paper::universal_t &value) { setOffset(0, value); }
    void setUniY(const toolbox::paper::universal_t &value) { setOffset(1, value); }
    void setUniZ(const toolbox::paper::universal_t &value) { setOffset(2, value); }

    // Degrees.
    float yaw() const { return m_angles[2]; }
    float pitch() const { return m_angles[1]; }
    float roll() const { return m_angles[0]; }
    void setYaw(float degrees) { setAngle(2, degrees); }
    void setPitch(float degrees) { setAngle(1, degrees); }
    void setRoll(float degrees) { setAngle(0, degrees); }

    QObject *providerX() const { return m_providers[0]; }
    QObject *providerY() const { return m_providers[1]; }
    QObject *providerZ() const { return m_providers[2]; }

signals:
    void transformChanged();

private:
    void load();
    toolbox::paper::universal_t offset(int axis) const;
    void setOffset(int axis, const toolbox::paper::universal_t &value);
    // axis 0 roll, 1 pitch, 2 yaw.
    void setAngle(int axis, float degrees);
    void store(const app::model::sMatrix4x4 &matrix);

    QPointer<toolbox::qt::model::DataStore> m_store;
    QString m_property;
    app::model::sMatrix4x4 m_matrix = app::model::sMatrix4x4::identity();
    float m_offset[3] = { 0, 0, 0 };
    float m_angles[3] = { 0, 0, 0 };
    QObject *m_providers[3] = { nullptr, nullptr, nullptr };
};

} // namespace app::ui
