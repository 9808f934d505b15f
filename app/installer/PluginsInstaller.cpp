/*
 * Finds Illustrator installations and adds or removes a plug-in link beside each one, splitting
 * the work between two processes. In the first, findIllustrators fills the list, toggle marks the
 * wanted state, and install() writes it as a plan file, has the runner start the program with
 * extra rights and waits for the exit code. readPlan is the other end: it checks the file, decodes
 * it, scans for installations again and lets executePlan touch only links that scan found.
 * uninstallAll uses the same executePlan without a file.
 */
#include "app/installer/PluginsInstaller.h"

#include "app/common/FileUtils.h"
#include "app/common/Settings.h"
#include "app/installer/InfoPlist.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/files/WriteError.h"
#include "translation/translate.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using toolbox::logger::errorLine;
using toolbox::logger::infoLine;

const char *const kIdentifier = "CFBundleIdentifier";
// The position is the kind used further on: 0 release, 1 Beta, 2 Pre-Release. displayName and the
// grouping in scanIllustrators rely on this order.
const std::array<QString, 3> kIdentifiers
    = { QStringLiteral("com.adobe.illustrator"), QStringLiteral("com.adobe.illustratorBeta"),
          QStringLiteral("com.adobe.illustratorPreRelease") };

// A plan lists a few dozen installations at most.
constexpr qint64 kMaxPlanSize = 1024 * 1024;

const QString kSymlink = QStringLiteral("symlink");
const QString kTarget = QStringLiteral("target");
const QString kEnabled = QStringLiteral("enabled");

// The leading integer of a version text such as "28.0.1"; 0 without one.
int leadingNumber(const QString &text)
{
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    // For "28.0.1" two digits are counted and 28 is returned. Without digits, or with a number too
    // large for int, toInt gives 0, which has no plug-in label.
    return text.left(digits).toInt();
}

QString displayName(const QString &bundle, const QMap<QString, QString> &info, int kind)
{
    QString name = info.value(QStringLiteral("CFBundleDisplayName"));
    if (name.isEmpty())
        name = QFileInfo(bundle).completeBaseName();
    if (kind == 1 && !name.contains(QLatin1String("beta"), Qt::CaseInsensitive))
        name += QStringLiteral(" (Beta)");
    if (kind == 2 && !name.contains(QLatin1String("prerelease"), Qt::CaseInsensitive))
        name += QStringLiteral(" (Pre-Release)");
    return name;
}

// Something, also a dangling link, is at `path`; links are not followed.
bool existsAt(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Removes the link or file at `path`, never what a link points to; anything else (a folder)
// is not the plug-in and stays.
bool removeLinkOrFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0)
        return false;
    if (!S_ISLNK(info.st_mode) && !S_ISREG(info.st_mode))
        return false;
    return ::unlink(name.constData()) == 0;
}

bool isReadableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

// The owner a plan file must have: the user who ran pkexec, or the user running this.
bool isInvokingUser(uid_t owner)
{
    bool ok = false;
    // Under pkexec getuid() is root, and the variable names the user who asked. The ok flag
    // matters: without the variable the value is 0, which would otherwise match root.
    const uint pkexecUid = qEnvironmentVariable("PKEXEC_UID").toUInt(&ok);
    return owner == ::getuid() || (ok && owner == pkexecUid);
}

// The plan file's bytes, or a reason to refuse it; 2 is the exit code in both failure cases.
int readPlanBytes(const QString &path, QByteArray *bytes)
{
    // A link as the last path component fails to open. The checks below use the descriptor, so
    // they describe the very file that is read, even if the name is changed meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // The plan's own open, which follows no link: the system's reason still says why.
        if (errno == ENOENT)
            infoLine() << " - Error: File not found";
        else
            infoLine() << " - Error: Can't open file: " << toolbox::qt::files::systemReason(errno);
        return 2;
    }
    struct stat info;
    QString refusal;
    // The mode must be exactly 0600, the one QTemporaryFile creates files with, so 0644 and 0400
    // are both refused. The first failing test gives the reason.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        refusal = QStringLiteral("not a regular file");
    else if (!isInvokingUser(info.st_uid))
        refusal = QStringLiteral("not owned by the invoking user");
    else if ((info.st_mode & 07777) != 0600)
        refusal = QStringLiteral("readable or writable by others");
    else if (info.st_size > kMaxPlanSize)
        refusal = QStringLiteral("too large");
    if (refusal.isEmpty()) {
        QFile file;
        // Asks for one byte more than the limit, so a file that grew after fstat shows up as
        // 1048577 bytes. If the open fails, the bytes stay empty and decoding refuses the plan
        // later. The descriptor is closed below, hence DontCloseHandle.
        if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            *bytes = file.read(kMaxPlanSize + 1);
        if (bytes->size() > kMaxPlanSize)
            refusal = QStringLiteral("too large");
    }
    ::close(fd);
    if (!refusal.isEmpty()) {
        errorLine() << " - Error: Installation plan refused, " << refusal;
        return 2;
    }
    return 0;
}

// One value of a plan entry: only texts and flags are read. Any other type is refused before
// its bytes are taken, since Qt would build whatever a stream names (a compressed picture of
// billions of pixels among them) in this process, which has administrator rights.
bool readPlanValue(QDataStream &in, QVariant *value)
{
    quint32 type = 0;
    quint8 isNull = 0;
    in >> type >> isNull;
    if (type == QMetaType::QString) {
        QString text;
        in >> text;
        *value = text;
    } else if (type == QMetaType::Bool) {
        bool flag = false;
        in >> flag;
        *value = flag;
    } else {
        // The length of a value of another type is unknown here, so reading could not go on past
        // it.
        return false;
    }
    return in.status() == QDataStream::Ok;
}

// The plan as the program writes it: a 32-bit count, then one QVariant map each, laid out as
// Qt streams them (type, null flag, count, then key and value pairs). Read here field by field,
// so that a forged count reserves no memory and no value of another type is ever built.
bool readPlanEntries(const QByteArray &bytes, QVariantList *plan)
{
    // Neither end sets a stream version; both use the default of the Qt they run with, so writer
    // and reader must agree on it.
    QDataStream in(bytes);
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        quint32 type = 0;
        quint8 isNull = 0;
        quint32 members = 0;
        in >> type >> isNull >> members;
        if (type != QMetaType::QVariantMap)
            return false;
        QVariantMap entry;
        for (quint32 m = 0; m < members && in.status() == QDataStream::Ok; ++m) {
            QString key;
            QVariant value;
            in >> key;
            if (!readPlanValue(in, &value))
                return false;
            entry.insert(key, value);
        }
        plan->append(entry);
    }
    // Bytes left over after the last entry refuse the plan as well.
    return in.status() == QDataStream::Ok && in.atEnd();
}

} // namespace

PluginsInstaller::PluginsInstaller()
    : PluginsInstaller(sSetup { settingFolders(), aux::extensionsFolder(),
        QCoreApplication::applicationFilePath(), &PluginsInstaller::runWithPkexec })
{ }

PluginsInstaller::PluginsInstaller(sSetup setup)
    : m_setup(std::move(setup))
{ }

QVariantList PluginsInstaller::illustrators() const
{
    // Positions in this list are the indices that toggle() takes.
    QVariantList list;
    for (const sIllustrator &illustrator : m_illustrators) {
        list.append(QVariantMap { { QStringLiteral("name"), illustrator.name },
            { QStringLiteral("path"), illustrator.path },
            { QStringLiteral("installed"), illustrator.installed } });
    }
    return list;
}

void PluginsInstaller::findIllustrators()
{
    // Installed flags come fresh from the disk and replace changes made with toggle() but not yet
    // installed.
    QVector<sIllustrator> found = scanIllustrators(m_setup.folders);
    // Versions outside the label table have no plug-in build, so install() gets no entry with an
    // empty target.
    found.erase(std::remove_if(found.begin(), found.end(),
                    [](const sIllustrator &i) { return pluginLabel(i.majorVersion).isEmpty(); }),
        found.end());
    // Stability keeps the scan's order within a version: 28 release, 28 Beta and 29 release become
    // 29 release, 28 release, 28 Beta.
    std::stable_sort(found.begin(), found.end(), [](const sIllustrator &a, const sIllustrator &b) {
        return a.majorVersion > b.majorVersion;
    });
    m_illustrators = found;
    emit illustratorsChanged();
}

void PluginsInstaller::toggle(int idx, bool installed)
{
    // Changes only the wanted state in memory; install() carries it out. An index out of range is
    // ignored.
    if (idx >= 0 && idx < m_illustrators.size())
        m_illustrators[idx].installed = installed;
}

bool PluginsInstaller::install()
{
    // A folder only this user can enter: nobody else can swap the plan while the child runs.
    const QTemporaryDir folder;
    QTemporaryFile file(folder.isValid() ? folder.filePath(QStringLiteral("qt_temp")) : QString());
    if (!folder.isValid() || !file.open()) {
        errorLine() << "Can't install extensions: failed to create a temporary file";
        setError(translate("Installer", "Unable to install plugins."),
            translate("Installer", "Please contact the developers."));
        return false;
    }

    // The layout must match readPlanEntries: a 32-bit count, then a map wrapped in QVariant per
    // installation. Entries with the flag off are written too, because they ask for removal.
    QDataStream out(&file);
    out << qint32(m_illustrators.size());
    for (const sIllustrator &illustrator : m_illustrators) {
        out << QVariant(QVariantMap { { kSymlink, illustrator.linkPath },
            { kTarget, pluginPath(m_setup.extensionsFolder, illustrator.majorVersion) },
            { kEnabled, illustrator.installed } });
    }
    // The child opens the file by name, so buffered bytes must reach it before the start. The file
    // stays until install() returns, which is after the child has ended.
    if (out.status() != QDataStream::Ok || !file.flush()) {
        errorLine() << "Can't install extensions: failed to write a temporary file";
        setError(translate("Installer", "Unable to install plugins."),
            translate("Installer", "Please contact the developers."));
        return false;
    }

    const QString plan = QDir::toNativeSeparators(file.fileName());
    infoLine() << "Installation instructions stored to: " << plan;
    infoLine() << "Running child process with extra privileges";
    // One argument, whatever the path holds; the quotes keep it whole for the option parser.
    const sResult result
        = runPrivileged({ QStringLiteral("--install-plugins=\"") + plan + QLatin1Char('"') });

    m_errorTitle = result.title;
    m_errorDescription = result.description;
    // Rescanned after failures too, since some links may have changed before an error.
    findIllustrators();
    emit errorTitleChanged();
    emit errorDescriptionChanged();
    return result.ok;
}

void PluginsInstaller::setError(const QString &title, const QString &description)
{
    m_errorTitle = title;
    m_errorDescription = description;
    emit errorTitleChanged();
    emit errorDescriptionChanged();
}

// Codes 1 and 2 come from executePlan and readPlan in the child, -128 from runWithPkexec. A
// process that did not start or crashed arrives as -1 and ends in the default branch, the one that
// shows the message.
PluginsInstaller::sResult PluginsInstaller::runPrivileged(const QStringList &arguments) const
{
    QString message;
    const int code = m_setup.runner(m_setup.program, arguments, &message);
    switch (code) {
    case 0:
        return {};
    case 1:
        return { false, QStringLiteral("Some of the installation operations failed"),
            QStringLiteral("Please make sure that no copies of Illustrator is running and you "
                           "have enough privileges to perform the operation.") };
    case 2:
        return { false, QStringLiteral("Fatal error"),
            QStringLiteral("Problems with accessing installation configuration file. Make sure "
                           "you allowed Quorvel full access to your computer when prompted.") };
    case -128:
        return { false, QStringLiteral("Authorization error"),
            QStringLiteral("Please allow Quorvel to make changes to your system, so it can "
                           "install the plugins.") };
    default:
        // The message is filled in last, so a percent sign inside it is not taken for a
        // placeholder.
        return { false, QStringLiteral("Unknown error"),
            QStringLiteral(
                "Error code is %1\nError message is: %2\n\nPlease report this to developers")
                .arg(code)
                .arg(message.isEmpty() ? QStringLiteral("No error description") : message) };
    }
}

int PluginsInstaller::runDirectly(
    const QString &program, const QStringList &arguments, QString *message)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // -1 means no time limit: the user may take long to answer the authorization prompt. The
    // calling thread is blocked for that time.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1)) {
        *message = process.errorString();
        return -1;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        *message = QStringLiteral("The installer process crashed");
        return -1;
    }
    // Exit codes arrive as 0 to 255; the cast brings negative ones back, so 255 becomes -1, while
    // 126 and 127 stay as they are for runWithPkexec.
    return static_cast<signed char>(process.exitCode());
}

int PluginsInstaller::runWithPkexec(
    const QString &program, const QStringList &arguments, QString *message)
{
    const int code
        = runDirectly(QStringLiteral("pkexec"), QStringList { program } + arguments, message);
    // pkexec itself returns 126 when the prompt is dismissed and 127 when authorization fails or
    // can't be obtained, so both become the one authorization error.
    return code == 126 || code == 127 ? -128 : code;
}

QStringList PluginsInstaller::settingFolders()
{
    return Settings()
        .get(QStringLiteral("IllustratorFolders"), QStringList { QStringLiteral("/Applications") })
        .toStringList();
}

QString PluginsInstaller::pluginLabel(int majorVersion)
{
    static const std::array<const char *, 15> labels = { "cs6", "cc", "2014", "2015", "2015.3",
        "2017", "2018", "2019", "2020", "2021", "2022", "2023", "2024", "2025", "2026" };
    // The first label belongs to version 16, so 28 takes entry 12, "2024". A new label needs the
    // array size and the upper bound raised together: 16 + 15 - 1 = 30.
    if (majorVersion < 16 || majorVersion > 30)
        return {};
    return QString::fromLatin1(labels[majorVersion - 16]);
}

// install() writes this text into the plan and executePlan builds it again to compare, so both
// must pass the same extensions folder. Version 28 ends in -2024.aip; a version without a label
// gives an empty path.
QString PluginsInstaller::pluginPath(const QString &extensionsFolder, int majorVersion)
{
    const QString label = pluginLabel(majorVersion);
    if (label.isEmpty())
        return {};
    return QDir::toNativeSeparators(
        extensionsFolder + QStringLiteral("/quorvel-3-") + label + QStringLiteral(".aip"));
}

QVector<PluginsInstaller::sIllustrator> PluginsInstaller::scanIllustrators(
    const QStringList &folders)
{
    infoLine() << "Searching for Illustrator installations";
    const QStringList pattern { QStringLiteral("*.app") };
    const QDir::Filters filter = QDir::Dirs | QDir::NoDotAndDotDot;
    QStringList bundles;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QFileInfo &bundle : dir.entryInfoList(pattern, filter, QDir::Name))
            bundles.append(bundle.absoluteFilePath());
        for (const QFileInfo &sub : dir.entryInfoList(filter, QDir::Name)) {
            // Bundles are folders too; the loop above has listed them, and their contents are not
            // searched. Other subfolders are searched one level deep.
            if (sub.suffix() == QLatin1String("app"))
                continue;
            for (const QFileInfo &bundle :
                QDir(sub.absoluteFilePath()).entryInfoList(pattern, filter, QDir::Name))
                bundles.append(bundle.absoluteFilePath());
        }
    }

    // Release bundles first, then Beta, then Pre-Release.
    std::array<QVector<sIllustrator>, 3> byKind;
    for (const QString &bundle : bundles) {
        // A missing Info.plist gives an empty map, not a failure, so such a bundle drops out at
        // the identifier test without a log line.
        const auto info = readInfoPlist(bundle + QStringLiteral("/Contents/Info.plist"));
        if (!info) {
            infoLine() << " - Skipping '" << bundle << "': its Info.plist can't be read";
            continue;
        }
        const auto kind = std::find(
            kIdentifiers.begin(), kIdentifiers.end(), info->value(QLatin1String(kIdentifier)));
        if (kind == kIdentifiers.end())
            continue;
        const int index = int(kind - kIdentifiers.begin());
        const QString version = info->value(QStringLiteral("CFBundleVersion"));
        sIllustrator illustrator;
        illustrator.name = displayName(bundle, *info, index);
        illustrator.majorVersion = leadingNumber(version);
        illustrator.path = QDir::toNativeSeparators(bundle);
        // The link lives next to the bundle, not in it: for /Applications/X/X.app the folder is
        // /Applications/X/Plug-ins.localized.
        illustrator.linkPath = QDir::toNativeSeparators(
            QFileInfo(bundle).absolutePath() + QStringLiteral("/Plug-ins.localized/quorvel-3.aip"));
        // A dangling link counts as installed, so it can still be removed.
        illustrator.installed = existsAt(illustrator.linkPath);
        infoLine() << " - Found '" << illustrator.name << "' at '" << illustrator.path
                   << "', major version is " << illustrator.majorVersion
                   << ", original was: " << version;
        byKind[index].append(illustrator);
    }
    infoLine() << " - Done";
    return byKind[0] + byKind[1] + byKind[2];
}

int PluginsInstaller::readPlan(const QString &path)
{
    return readPlan(path, settingFolders(), aux::extensionsFolder());
}

int PluginsInstaller::readPlan(
    const QString &path, const QStringList &folders, const QString &extensionsFolder)
{
    QByteArray bytes;
    if (const int refused = readPlanBytes(path, &bytes))
        return refused;
    QVariantList plan;
    // Decoded in full before anything is carried out, so a plan damaged near its end changes
    // nothing.
    if (!readPlanEntries(bytes, &plan)) {
        errorLine() << " - Error: The installation plan can't be read";
        return 2;
    }
    return executePlan(plan, scanIllustrators(folders), extensionsFolder);
}

int PluginsInstaller::uninstallAll() { return uninstallAll(settingFolders()); }

int PluginsInstaller::uninstallAll(const QStringList &folders)
{
    const QVector<sIllustrator> installations = scanIllustrators(folders);
    QVariantList plan;
    for (const sIllustrator &illustrator : installations) {
        // Versions without a label are included here, unlike in findIllustrators. No target is
        // given, and the extensions folder may be empty, because the removal branch of executePlan
        // needs neither.
        if (illustrator.installed)
            plan.append(QVariantMap { { kSymlink, illustrator.linkPath }, { kEnabled, false } });
    }
    return executePlan(plan, installations, QString());
}

int PluginsInstaller::executePlan(const QVariantList &plan,
    const QVector<sIllustrator> &installations, const QString &extensionsFolder)
{
    infoLine() << "Installation plan:";
    for (const QVariant &entry : plan) {
        const QVariantMap map = entry.toMap();
        infoLine() << " - symlink: " << map.value(kSymlink).toString()
                   << " -> target: " << map.value(kTarget).toString()
                   << ", install: " << (map.value(kEnabled).toBool() ? "true" : "false");
    }

    infoLine() << "Processing according to the plan";
    int errors = 0;
    for (const QVariant &entry : plan) {
        const QVariantMap map = entry.toMap();
        const QString link = map.value(kSymlink).toString();
        const QString target = map.value(kTarget).toString();
        // The plan came through a file: only the links of the installations found here, to
        // the build for each one's version, are touched.
        const auto found = std::find_if(installations.begin(), installations.end(),
            [&link](const sIllustrator &i) { return i.linkPath == link; });
        if (found == installations.end()) {
            errorLine() << "Refusing " << link << ": not the plugin link of an Illustrator";
            ++errors;
            continue;
        }
        // An entry without the flag reads as false and is a removal. A link already gone is not an
        // error, so a removal can be repeated.
        if (!map.value(kEnabled).toBool()) {
            if (!existsAt(link)) {
                infoLine() << "Skipping " << link << " as it does not exist";
            } else if (removeLinkOrFile(link)) {
                infoLine() << "Removing " << link << "... OK";
            } else {
                errorLine() << "Removing " << link << "... FAILED";
                ++errors;
            }
            continue;
        }
        const QString expected = pluginPath(extensionsFolder, found->majorVersion);
        // The empty test is needed: for a version without a label, an empty target would otherwise
        // equal the empty expected path.
        if (expected.isEmpty() || target != expected) {
            errorLine() << "Refusing " << link << " -> " << target
                        << ": not the plugin build for Illustrator " << found->majorVersion;
            ++errors;
            continue;
        }
        // A missing build would leave a dead link in place of a working one.
        if (!isReadableFile(target)) {
            errorLine() << "Installing " << link << " -> " << target
                        << "... FAILED (the build is missing or unreadable)";
            ++errors;
            continue;
        }
        // QFile::link does not replace what is there, so the old link goes first. A folder of that
        // name is not removed and counts as an error.
        if (existsAt(link)) {
            infoLine() << "Symlink " << link << " already exists. Trying to remove it first";
            if (!removeLinkOrFile(link)) {
                errorLine() << " - FAILED, skipping this Illustrator";
                ++errors;
                continue;
            }
            infoLine() << " - removed successfully";
        }
        if (QFile::link(target, link)) {
            infoLine() << "Installing " << link << " -> " << target << "... OK";
        } else {
            errorLine() << "Installing " << link << " -> " << target << "... FAILED";
            ++errors;
        }
    }
    infoLine() << "Installation done. Number of errors: " << errors;
    // The number is reduced to 1 because the exit code has other meanings: two errors returned as
    // 2 would be reported as a problem with the plan file.
    return errors > 0 ? 1 : 0;
}
