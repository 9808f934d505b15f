// qv3dump FILE: prints the document map stored in a project file as indented JSON, as it is
// in the file (no format upgrade), so stored files can be inspected and compared.

#include "app/model/registerModelTypes.h"
#include "toolbox/qt/model/serializer/Binary.h"
#include "tools/qv3dump/DocumentMapJson.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// Reads maps of every version: the dump shows the file as stored.
class AnyVersion : public toolbox::qt::model::VersionHandler
{
public:
    AnyVersion()
        : VersionHandler({})
    { }
    int versionOf(const QVariantMap &) const override { return 0; }
    int currentVersion() const override { return 0; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: qv3dump FILE\n");
        return 2;
    }
    app::model::registerModelTypes();

    QFile file(arguments[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "qv3dump: %s: %s\n", qPrintable(file.fileName()),
            qPrintable(file.errorString()));
        return 1;
    }
    try {
        toolbox::qt::model::serializer::Binary binary(std::make_shared<AnyVersion>());
        const QVariantMap map = binary.load(&file);
        const QByteArray json = QJsonDocument(qv3dump::toJson(map).toObject()).toJson();
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qv3dump: %s: %s\n", qPrintable(file.fileName()), e.what());
        return 1;
    }
    return 0;
}
