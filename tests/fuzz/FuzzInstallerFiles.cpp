// What the plug-in installer reads while it runs with administrator rights: the install plan
// that the unprivileged program wrote (a data stream of a count and one map per entry) and the
// "Info.plist" of an application bundle. Any bytes are either carried out as far as they
// match an installation (here there is none) or refused.

#include "app/installer/InfoPlist.h"
#include "app/installer/PluginsInstaller.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void writePrivateFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()
        || !file.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir *folder = [] {
        static int argc = 1;
        static char name[] = "fuzz_installer_files";
        static char *argv[] = { name, nullptr };
        new QCoreApplication(argc, argv);
        return new QTemporaryDir;
    }();
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString plan = folder->filePath(QStringLiteral("plan"));
    writePrivateFile(plan, bytes);
    const int code = PluginsInstaller::readPlan(plan, {}, folder->filePath(QStringLiteral("ext")));
    if (code < 0 || code > 2)
        std::abort();

    const QString plist = folder->filePath(QStringLiteral("Info.plist"));
    writePrivateFile(plist, bytes);
    (void)readInfoPlist(plist);
    return 0;
}
