// The side files of a file package as a pull reads them: "params.json" with the side tints and
// a side image, whose header is checked before any pixel is decoded (a small file can declare
// billions of pixels). Input: the parameters text, a zero byte, then the image's bytes; the
// image is also decoded from memory as a project's artwork is.

#include "app/common/Exception.h"
#include "app/dieline/package/PackageDieline.h"
#include "app/model/Material.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/registerModelTypes.h"
#include "toolbox/qt/images/ImageReading.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir *folder = [] {
        static int argc = 1;
        static char name[] = "fuzz_package_files";
        static char *argv[] = { name, nullptr };
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        app::model::registerModelTypes();
        return new QTemporaryDir;
    }();
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int split = input.indexOf('\0');
    const QByteArray params = split < 0 ? input : input.left(split);
    const QByteArray image = split < 0 ? QByteArray() : input.mid(split + 1);
    writeFile(folder->filePath(QStringLiteral("params.json")), params);
    writeFile(folder->filePath(QStringLiteral("front-rgb.png")), image);

    using app::dieline::package::PackageDieline;
    toolbox::qt::model::UndoStackPtr stack(new QUndoStack);
    app::model::QuorvelDocument document(stack);
    try {
        const QJsonObject read = PackageDieline::readParams(folder->path());
        (void)PackageDieline::readSideMaterial(
            folder->path(), &document, QStringLiteral("front"), read);
    } catch (const Exception &) { }
    try {
        (void)toolbox::qt::images::decode(image, QStringLiteral("artwork"));
    } catch (const toolbox::qt::images::ImageTooLarge &) { }
    return 0;
}
