#pragma once

#include "app/dieline/Dieline.h"

#include <QString>

namespace app::model {
class DieDrawing;
class Material;
} // namespace app::model

namespace toolbox::qt::model {
class ImageObject;
} // namespace toolbox::qt::model

class QJsonObject;

namespace app::dieline::package {

// A pulled file package: only its folder's identifier. The folder is read when the element
// is built, so a pull never fails before that. GUI thread.
class PackageDieline : public Dieline
{
public:
    explicit PackageDieline(const DielineId &id);
    ~PackageDieline() override;

    // The store with the dieline of "layout.svg", the images of the folder and the tints of
    // "params.json"; every problem with the folder comes back as a failure result.
    ElementResult createElement(
        app::model::QuorvelDocument *document, app::model::QuorvelElement *element) override;

private:
    struct sLayout
    {
        std::shared_ptr<app::model::DieDrawing> store;
        std::shared_ptr<aux::Result> error;
    };

    sLayout importLayout(const QString &folder, app::model::QuorvelDocument *document);
    std::shared_ptr<app::model::Material> readSideMaterial(const QString &folder,
        app::model::QuorvelDocument *document, const QString &side, const QJsonObject &params);
    std::shared_ptr<toolbox::qt::model::ImageObject> loadImageFile(
        const QString &folder, app::model::QuorvelDocument *document, const QString &name);
};

} // namespace app::dieline::package
