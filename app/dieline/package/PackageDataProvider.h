#pragma once

#include "app/dieline/IDielineDataProvider.h"

#include <QByteArray>
#include <QString>

class QJsonObject;

namespace app::model {
class DieDrawing;
class Material;
} // namespace app::model

namespace app::dieline::package {

// Pushes an element into a file package (a folder with "layout.svg", "params.json", the side
// images and "readme.txt") and pulls one back ("file:///" or "qrc:///" plus the folder path),
// so that the dieline and the artwork can be edited in other programs. Both operations
// complete before they return. Stateless; owned by the dieline manager. GUI thread.
class PackageDataProvider : public IDielineDataProvider
{
public:
    PackageDataProvider();
    ~PackageDataProvider() override;

    // "Local package" for "file:///" and for "qrc:///", in either direction.
    QVariantList connections(eDirection direction) override;
    bool isValidId(const DielineId &id) override;
    // The folder's own name.
    QString dielineName(const std::shared_ptr<Dieline> &dieline) override;
    // Answers at once with a PackageDieline; the folder is read only when it is built.
    void load(const DielineId &id, app::model::QuorvelElement *element,
        dieline_pulled_func pulled) override;
    bool isEnabled() override;
    bool canSave() override;
    // Writes the folder, creating it when missing. The first failure (the layout, or else
    // a parameter, image or note file) is the answer.
    void save(app::model::QuorvelElement *element, const DielineId &id,
        dieline_pushed_func pushed) override;

private:
    std::shared_ptr<aux::Result> exportLayout(
        const QString &folder, const app::model::DieDrawing &drawingStore);
    void writeSideImages(const QString &folder, app::model::QuorvelElement &element,
        const app::model::Material &material, const QString &side, QJsonObject &params,
        int sideIndex, bool remove);
    void writeImageFile(
        const QString &folder, const QByteArray &bytes, const QString &name, bool remove);
};

} // namespace app::dieline::package
