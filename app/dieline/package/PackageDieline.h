#pragma once

#include "app/dieline/Dieline.h"

#include <QString>
#include <QStringList>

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

    // The members of "params.json" in `folder`; none when its text is not a JSON object.
    // Throws Exception when the file cannot be read.
    static QJsonObject readParams(const QString &folder);
    // A new material of `side` ("front" or "back") in `document`: the side's artwork and foil
    // images of `folder` when present, and its tints from `params` when they are colours.
    static std::shared_ptr<app::model::Material> readSideMaterial(const QString &folder,
        app::model::QuorvelDocument *document, const QString &side, const QJsonObject &params);
    // The files of `folder` that building an element reads, as far as they exist.
    static QStringList readFiles(const QString &folder);

private:
    struct sLayout
    {
        std::shared_ptr<app::model::DieDrawing> store;
        std::shared_ptr<aux::Result> error;
    };

    sLayout importLayout(const QString &folder, app::model::QuorvelDocument *document);
    static std::shared_ptr<toolbox::qt::model::ImageObject> loadImageFile(
        const QString &folder, app::model::QuorvelDocument *document, const QString &name);
};

} // namespace app::dieline::package
