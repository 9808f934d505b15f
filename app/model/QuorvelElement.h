#pragma once

#include "app/model/DieDrawing.h"
#include "app/model/Element.h"
#include "app/model/Material.h"
#include "app/model/PropertyAccessors.h"
#include "app/model/QuorvelElementMeta.h"

#include <QImage>

#include <array>
#include <vector>

namespace app::model {

class ElementGeometry;

// One folded box of the scene: its dieline, the paper (thickness, flute), the artwork of both
// paper sides, the look of the cut edges, the fold engine and its settings, and the fold
// animation position. Beside the saved data it keeps the unsaved meta object and the geometry
// status that the geometry service refreshes after every fold pass, and it owns the edge
// material, which lives in the process-wide side-material document and follows
// `sideResourceName` and `sideTintColor`. Constructible on any thread; used on the thread of
// its document (the GUI thread for the project).
class QuorvelElement : public Element
{
    Q_OBJECT
    Q_PROPERTY(app::model::DieDrawing *dieline READ get_dielineRaw NOTIFY dielineChanged)
    Q_PROPERTY(toolbox::paper::universal_t thickness READ get_thickness WRITE set_thickness NOTIFY
            thicknessChanged)
    Q_PROPERTY(
        app::model::Material *materialFront READ get_materialFrontRaw NOTIFY materialFrontChanged)
    Q_PROPERTY(
        app::model::Material *materialBack READ get_materialBackRaw NOTIFY materialBackChanged)
    Q_PROPERTY(QString sideResourceName READ get_sideResourceName WRITE set_sideResourceName NOTIFY
            sideResourceNameChanged)
    Q_PROPERTY(QColor sideTintColor READ get_sideTintColor WRITE set_sideTintColor NOTIFY
            sideTintColorChanged)
    Q_PROPERTY(bool backside READ get_backside WRITE set_backside NOTIFY backsideChanged)
    Q_PROPERTY(bool highQualityArtwork READ get_highQualityArtwork WRITE set_highQualityArtwork
            NOTIFY highQualityArtworkChanged)
    Q_PROPERTY(QString overrideFrontLayer READ get_overrideFrontLayer WRITE set_overrideFrontLayer
            NOTIFY overrideFrontLayerChanged)
    Q_PROPERTY(QString overrideBackLayer READ get_overrideBackLayer WRITE set_overrideBackLayer
            NOTIFY overrideBackLayerChanged)
    Q_PROPERTY(double lod READ get_lod WRITE set_lod NOTIFY lodChanged)
    Q_PROPERTY(quorvel::QuorvelVersion engine READ get_engine WRITE set_engine NOTIFY engineChanged)
    Q_PROPERTY(
        quorvel::PaperFluteSimulation flute READ get_flute WRITE set_flute NOTIFY fluteChanged)
    Q_PROPERTY(double animation READ get_animation WRITE set_animation NOTIFY animationChanged)
    Q_PROPERTY(QString savedUri READ get_savedUri WRITE set_savedUri NOTIFY savedUriChanged)
    Q_PROPERTY(app::model::QuorvelElementMeta *meta READ meta NOTIFY metaChanged)
    Q_PROPERTY(
        app::model::QuorvelGeometryStatus status READ status WRITE setStatus NOTIFY statusChanged)

public:
    // Bounds of a fold pass's box in centimetres: min x, y, z, then max x, y, z.
    using box_t = std::array<double, 6>;

    // The board thickness an element holds, in centimetres.
    static constexpr double kMinThicknessCm = 0.0;
    static constexpr double kMaxThicknessCm = 10.0;

    Q_INVOKABLE explicit QuorvelElement(toolbox::qt::model::Document *doc);
    ~QuorvelElement() override;

    DieDrawingPtr dieline() const;
    MaterialPtr materialFront() const;
    MaterialPtr materialBack() const;
    DieDrawing *get_dielineRaw() const { return dieline().get(); }
    Material *get_materialFrontRaw() const { return materialFront().get(); }
    Material *get_materialBackRaw() const { return materialBack().get(); }

    // Clamped to kMinThicknessCm .. kMaxThicknessCm.
    toolbox::paper::universal_t get_thickness() const;
    void set_thickness(const toolbox::paper::universal_t &thickness);
    // A bare file name inside the side-images folder; empty for none.
    QString get_sideResourceName() const;
    void set_sideResourceName(const QString &name);
    // Names the side image `name` and shows `picture` on the cut edges while the element keeps
    // that name, rather than the file of the name in the side-images folder: for a picture the
    // user chose by its path, which may lie anywhere. Only the program's own callers give one;
    // a name from a project or a peer never reaches past the side-images folder.
    void setSideImage(const QString &name, const QImage &picture);
    QColor get_sideTintColor() const;
    void set_sideTintColor(const QColor &colour);
    bool get_backside() const;
    void set_backside(bool backside);
    bool get_highQualityArtwork() const;
    void set_highQualityArtwork(bool highQuality);
    QString get_overrideFrontLayer() const;
    void set_overrideFrontLayer(const QString &layer);
    QString get_overrideBackLayer() const;
    void set_overrideBackLayer(const QString &layer);
    double get_lod() const;
    void set_lod(double lod);
    // Always one of V1 .. V4: any other value written, by a setter or a file, becomes V4.
    quorvel::QuorvelVersion get_engine() const;
    void set_engine(quorvel::QuorvelVersion engine);
    // Always one of Off, Horizontal, Vertical: any other value written becomes Off.
    quorvel::PaperFluteSimulation get_flute() const;
    void set_flute(quorvel::PaperFluteSimulation flute);
    double get_animation() const;
    void set_animation(double animation);
    QString get_savedUri() const;
    void set_savedUri(const QString &uri);

    QuorvelElementMeta *meta() const { return m_meta.get(); }
    QuorvelGeometryStatus status() const { return m_status; }
    void setStatus(QuorvelGeometryStatus status);

    // The material of the paper's cut edges (in the side-material document).
    MaterialPtr sideMaterial() const { return m_sideMaterial; }
    // A new image object in this element's document holding the side image `name`: the picture
    // setSideImage gave for that name, else the file of the name in the side-images folder;
    // empty when the name is empty, the file does not load, or the name is not a bare file name
    // of the side-images folder (refused with a warning). Records no undo step.
    toolbox::qt::model::ImageObjectPtr loadSideImage(const QString &name) const;

    // The geometry service's reports. A fold pass started:
    void geometryPassStarted();
    // A fold pass ended with a result whose problems have `problemLevels` (in order) and whose
    // posed model spans `box`: sets the status and the meta sizes, then emits geometryChanged.
    void geometryPassFinished(const std::vector<int> &problemLevels, const box_t &box);
    // Takes the state of `geometry`: Processing when a pass starts (`finished` false), else the
    // status and sizes of its latest snapshot (nothing when it has none).
    void updateFromGeometry(const ElementGeometry &geometry, bool finished);

signals:
    void dielineChanged();
    void thicknessChanged();
    void materialFrontChanged();
    void materialBackChanged();
    void sideResourceNameChanged();
    void sideTintColorChanged();
    void backsideChanged();
    void highQualityArtworkChanged();
    void overrideFrontLayerChanged();
    void overrideBackLayerChanged();
    void lodChanged();
    void engineChanged();
    void fluteChanged();
    void animationChanged();
    void savedUriChanged();
    void metaChanged();
    void statusChanged();
    void geometryChanged();

protected:
    void dataPropertyUpdated(const QString &key) override;
    bool assignProperty(
        const QString &key, sDataPropertyInfo &info, const QVariant &value) override;

private:
    QuorvelElementMetaPtr m_meta;
    QuorvelGeometryStatus m_status = OK;
    MaterialPtr m_sideMaterial;
    // The picture setSideImage gave, and the name it shows for.
    QString m_givenSideName;
    QImage m_givenSidePicture;
};

using QuorvelElementPtr = std::shared_ptr<QuorvelElement>;
using QuorvelElementConstPtr = std::shared_ptr<const QuorvelElement>;

} // namespace app::model
