#pragma once

#include "toolbox/qt/model/ImageObject.h"

#include <QColor>

namespace app::model {

// One side of the paper as the preview and the exporters paint it: the artwork image with its
// tint and the mask of the foil-printed areas with the foil colour. Both images may be absent.
// Owned by its element (or, for the cut edges, by the side-material document). GUI thread
// (the document's).
class Material : public toolbox::qt::model::DataStore
{
    Q_OBJECT
    Q_PROPERTY(
        toolbox::qt::model::ImageObject *rgbImage READ get_rgbImageRaw NOTIFY rgbImageChanged)
    Q_PROPERTY(QColor rgbTint READ get_rgbTint WRITE set_rgbTint NOTIFY rgbTintChanged)
    Q_PROPERTY(
        toolbox::qt::model::ImageObject *foilMask READ get_foilMaskRaw NOTIFY foilMaskChanged)
    Q_PROPERTY(QColor foilTint READ get_foilTint WRITE set_foilTint NOTIFY foilTintChanged)

public:
    Q_INVOKABLE explicit Material(toolbox::qt::model::Document *doc);
    ~Material() override;

    // Null when there is no image.
    toolbox::qt::model::ImageObjectPtr rgbImage() const;
    void set_rgbImage(const toolbox::qt::model::ImageObjectPtr &image);
    toolbox::qt::model::ImageObjectPtr foilMask() const;
    void set_foilMask(const toolbox::qt::model::ImageObjectPtr &mask);

    QColor get_rgbTint() const;
    void set_rgbTint(const QColor &tint);
    QColor get_foilTint() const;
    void set_foilTint(const QColor &tint);

    toolbox::qt::model::ImageObject *get_rgbImageRaw() const { return rgbImage().get(); }
    toolbox::qt::model::ImageObject *get_foilMaskRaw() const { return foilMask().get(); }

signals:
    void rgbImageChanged();
    void rgbTintChanged();
    void foilMaskChanged();
    void foilTintChanged();
};

using MaterialPtr = std::shared_ptr<Material>;
using MaterialConstPtr = std::shared_ptr<const Material>;

} // namespace app::model
