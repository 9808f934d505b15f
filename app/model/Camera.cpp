/*
 * Keeps an orbit camera as a data store: the centre and the angle triple are child stores,
 * distance and field of view plain values, each registered with a default and bounds. Readers get
 * one condensed record that cameraInfo fills on demand and notifyUpdated drops. setCamera goes the
 * other way: it writes a record into the properties and then puts a copy of it in the cache, in
 * that order, because a notification during the writes would clear the cache again.
 */
#include "app/model/Camera.h"

#include "app/model/PropertyAccessors.h"
#include "toolbox/qt/model/Document.h"

#include <limits>

namespace app::model {
namespace {

using toolbox::paper::universal_t;
using toolbox::physical::units::Centimeters;

const QString kCenter = QStringLiteral("center");
const QString kDistance = QStringLiteral("distance");
const QString kYpr = QStringLiteral("ypr");
const QString kFov = QStringLiteral("fov");

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

QVariant centimetres(double value)
{
    return toolbox::paper::variantFromUniversal(universal_t(value, Centimeters));
}

} // namespace

Camera::Camera(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    // Default, lower and upper bound, shared by the three axes: the centre starts at the origin
    // and may move 10 m either way on each.
    const value_t coordinate { 0.0, -1000.0, 1000.0, Centimeters };
    const auto center = std::make_shared<UniVector3>(doc, coordinate, coordinate, coordinate);
    // Made directly with make_shared, the child is registered with the document by hand before a
    // property holds it; the angle triple below follows the same order.
    doc->registerStore(center);
    registerDataProperty(
        "center", toolbox::qt::model::variantFromStore(center), boundNone(), boundNone(), Submodel);

    registerDataProperty(
        "distance", centimetres(75.0), centimetres(1.0), centimetres(10000.0), Value);

    const auto ypr = std::make_shared<Vector3>(doc, triplet_t { 75.0, -360.0, 360.0 },
        triplet_t { 30.0, -90.0, 90.0 }, triplet_t { 0.0, -180.0, 180.0 });
    doc->registerStore(ypr);
    registerDataProperty(
        "ypr", toolbox::qt::model::variantFromStore(ypr), boundNone(), boundNone(), Submodel);

    registerDataProperty("fov", 40.0, 10.0, 90.0, Value);
}

Camera::~Camera() = default;

UniVector3 *Camera::center() const { return submodel<UniVector3>("center").get(); }

universal_t Camera::distance() const { return propertyAsUniversal(*this, kDistance); }

void Camera::set_distance(const universal_t &distance)
{
    set_dataProperty(kDistance, toolbox::paper::variantFromUniversal(distance));
}

Vector3 *Camera::ypr() const { return submodel<Vector3>("ypr").get(); }

double Camera::fov() const { return getDoubleProperty(kFov); }

void Camera::set_fov(double fov) { set_dataProperty(kFov, fov); }

// A caller that keeps the returned pointer keeps the old values: a change leads to a new record,
// not to an edit of this one.
sCameraInfoConstPtr Camera::cameraInfo() const
{
    if (m_info)
        return m_info;

    m_info = std::make_shared<sCameraInfo>();
    m_info->distance = float(distance().valueIn(Centimeters));
    // A damaged file may have emptied a child slot: read that as "no value", not a crash.
    if (const UniVector3 *c = center())
        c->toCentimeters(m_info->centerX, m_info->centerY, m_info->centerZ);
    else
        m_info->centerX = m_info->centerY = m_info->centerZ = kNaN;
    if (const Vector3 *angles = ypr()) {
        m_info->yaw = float(angles->x());
        m_info->pitch = float(angles->y());
    } else {
        m_info->yaw = m_info->pitch = kNaN;
    }
    return m_info;
}

void Camera::setCamera(const sCameraInfo &info)
{
    const auto apply = [this, &info] {
        set_distance(universal_t(info.distance, Centimeters));
        // An emptied child slot is skipped, so the other values are still written.
        if (UniVector3 *c = center()) {
            c->set_dataProperty(QStringLiteral("x"), centimetres(info.centerX));
            c->set_dataProperty(QStringLiteral("y"), centimetres(info.centerY));
            c->set_dataProperty(QStringLiteral("z"), centimetres(info.centerZ));
        }
        if (Vector3 *angles = ypr()) {
            angles->set_x(info.yaw);
            angles->set_y(info.pitch);
        }
    };
    // Under the scene parameters nothing of the camera is recorded, and an undo macro around
    // no commands would still become an empty step and discard the redo history.
    if (isSilent() && !isDeserializing())
        apply();
    else
        blobAction(QStringLiteral("Camera"), apply); // throws while loading
    // For a distance of 20000 the property stops at its bound of 10000 cm, while cameraInfo
    // reports 20000 until the next update.
    m_info = std::make_shared<sCameraInfo>(info);
}

void Camera::notifyUpdated()
{
    // Dropped before the base class runs, so that whatever asks for cameraInfo during that call
    // gets fresh values.
    m_info.reset();
    DataStore::notifyUpdated();
}

} // namespace app::model
