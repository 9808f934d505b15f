#pragma once

#include "app/model/UniVector3.h"
#include "app/model/Vector3.h"

#include <memory>

namespace app::model {

// The orbit camera as the preview camera and the scene exporters read it. Roll and field of
// view are not part of it.
struct sCameraInfo
{
    float centerX = 0.f; // cm
    float centerY = 0.f; // cm
    float centerZ = 0.f; // cm
    float distance = 0.f; // cm, from the centre
    float yaw = 0.f; // degrees
    float pitch = 0.f; // degrees
};

using sCameraInfoConstPtr = std::shared_ptr<const sCameraInfo>;

// The orbit camera of the 3D view: the point it orbits, its distance from that point, its
// yaw, pitch and roll and its field of view. Owned by the scene parameters, which save it
// without recording its changes for undo. GUI thread (the document's thread).
class Camera : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(app::model::UniVector3 *center READ center NOTIFY centerChanged)
    Q_PROPERTY(toolbox::paper::universal_t distance READ distance WRITE set_distance NOTIFY
            distanceChanged)
    Q_PROPERTY(app::model::Vector3 *ypr READ ypr NOTIFY yprChanged)
    Q_PROPERTY(double fov READ fov WRITE set_fov NOTIFY fovChanged)

public:
    Q_INVOKABLE explicit Camera(toolbox::qt::model::Document *doc);
    ~Camera() override;

    UniVector3 *center() const;
    toolbox::paper::universal_t distance() const;
    void set_distance(const toolbox::paper::universal_t &distance);
    // x yaw, y pitch, z roll, in degrees.
    Vector3 *ypr() const;
    // Degrees.
    double fov() const;
    void set_fov(double fov);

    // The camera condensed into one record, computed on first request after a change. A
    // missing length reads as NaN.
    sCameraInfoConstPtr cameraInfo() const;
    // Writes distance, centre, yaw and pitch (each clamped to its bounds) as one "Camera"
    // step; roll and field of view stay. The cache then holds `info` as given. Throws while
    // the camera is being loaded.
    void setCamera(const sCameraInfo &info);

    void notifyUpdated() override;

signals:
    void centerChanged();
    void distanceChanged();
    void yprChanged();
    void fovChanged();

private:
    mutable std::shared_ptr<sCameraInfo> m_info;
};

using CameraPtr = std::shared_ptr<Camera>;
using CameraConstPtr = std::shared_ptr<const Camera>;

} // namespace app::model
