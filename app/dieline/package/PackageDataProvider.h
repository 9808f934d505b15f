#pragma once

#include "app/dieline/IDielineDataProvider.h"

#include <QByteArray>
#include <QString>

class QJsonObject;

namespace toolbox::qt::files {
class FileSet;
} // namespace toolbox::qt::files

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
    // Writes the folder, creating it when missing, as one set of files: when one of them
    // cannot be written (a full disk), every old file stays as it was. A layout that cannot be
    // made is left out of the set and is the answer; else a failure of the set is.
    void save(app::model::QuorvelElement *element, const DielineId &id,
        dieline_pushed_func pushed) override;

    // Where a new package of the dieline called `dielineName` goes inside the folder `parent`:
    // a folder of that name (characters no file system takes made "_") that does not exist
    // yet, else the first free one of "name 2", "name 3" and so on. A package written there
    // replaces none of the files the user keeps in `parent`. Makes nothing. Throws WriteError
    // when `parent` will not tell whether a name is taken (it may not be searched) or the
    // search reaches its bound (firstFreeName).
    static QString newPackageFolder(const QString &parent, const QString &dielineName);

private:
    // The files of the package are added to `files`, which the push commits at once.
    std::shared_ptr<aux::Result> exportLayout(const QString &folder,
        const app::model::DieDrawing &drawingStore, toolbox::qt::files::FileSet &files);
    void writeSideImages(const QString &folder, app::model::QuorvelElement &element,
        const app::model::Material &material, const QString &side, QJsonObject &params,
        int sideIndex, bool remove, toolbox::qt::files::FileSet &files);
    void writeImageFile(const QString &folder, const QByteArray &bytes, const QString &name,
        bool remove, toolbox::qt::files::FileSet &files);
};

} // namespace app::dieline::package
