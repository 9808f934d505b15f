/*
 * Finds a name an export may write under by testing a proposal and its numbered variants against a
 * folder listing made once, at construction. choose() lets firstFreeName produce candidates, and
 * take() checks them against the names already given out and then the folder's files, asking
 * mayWrite() where a file exists. Reading the folder's other models is put off to users(), which
 * runs when matching bytes have not settled the matter. Every choice is remembered in m_chosen, so
 * results depend on the order of calls.
 */
#include "app/exporter/SideFileChooser.h"

#include "app/exporter/IOutputFiles.h"
#include "app/exporter/ModelSideFiles.h"
#include "toolbox/qt/files/FileNames.h"
#include "toolbox/qt/files/FreeNames.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <dirent.h>

namespace app::exporter {

namespace {

// Keys of m_existing and m_chosen and the names in otherModels are folded, so look them up with a
// folded name; replacedModel holds exact spellings.
QString folded(const QString &name) { return name.toCaseFolded(); }

QSet<QString> foldedAll(const QStringList &names)
{
    QSet<QString> result;
    for (const QString &name : names)
        result.insert(folded(name));
    return result;
}

// Asks the system directly, because an empty entryList looks the same for an empty folder as for
// one that may not be read.
bool canBeListed(const QString &folder)
{
    DIR *listing = ::opendir(QFile::encodeName(folder).constData());
    if (!listing)
        return false;
    ::closedir(listing);
    return true;
}

} // namespace

SideFileChooser::SideFileChooser(const QString &modelPath, IOutputFiles &files)
    : m_folder(QFileInfo(modelPath).absoluteDir())
    , m_modelName(QFileInfo(modelPath).fileName())
    , m_nameLimit(toolbox::qt::files::nameLimitOf(m_folder.absolutePath()))
{
    // Held before it is read: what it holds stays so until this export's files are in place.
    files.holdFolder();
    m_listed = canBeListed(m_folder.absolutePath());
    const QStringList names
        = m_folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // On a disk that tells letter case apart, "Art.png" and "art.PNG" both land under "art.png".
    for (const QString &name : names)
        m_existing[folded(name)].append(name);
    // Keeps side files off the model file's own name, in any letter case.
    m_chosen.insert(folded(m_modelName));
}

QString SideFileChooser::choose(const QString &proposed, const QByteArray &bytes)
{
    return choose(proposed, &bytes);
}

QString SideFileChooser::choose(const QString &proposed) { return choose(proposed, nullptr); }

// For "box.mtl", n = 2 gives the ending "_2.mtl" and so "box_2.mtl". The ending's bytes are taken
// off the limit first: with a limit of 255, that 6-byte ending leaves 249 for the base.
QString SideFileChooser::numbered(const QString &proposed, int n) const
{
    using toolbox::qt::files::encodedBytes;
    if (n == 0 && encodedBytes(proposed) <= m_nameLimit)
        return proposed;
    const QFileInfo info(proposed);
    const QString ending
        = (n == 0 ? QString() : QStringLiteral("_%1").arg(n)) + QLatin1Char('.') + info.suffix();
    return toolbox::qt::files::cutToBytes(
               info.completeBaseName(), m_nameLimit - encodedBytes(ending))
        + ending;
}

QString SideFileChooser::choose(const QString &proposed, const QByteArray *bytes)
{
    const QString name = toolbox::qt::files::firstFreeName(
        m_folder.filePath(proposed), [&](int n) { return take(numbered(proposed, n), bytes); });
    // Records the name actually returned, so proposing the same name again moves on to a numbered
    // one, even for equal bytes.
    m_chosen.insert(folded(name));
    return name;
}

// Nothing means the caller should try the next number. Names of this export are ruled out first,
// before the folder is considered.
std::optional<QString> SideFileChooser::take(const QString &candidate, const QByteArray *bytes)
{
    const QString key = folded(candidate);
    if (m_chosen.contains(key))
        return std::nullopt;
    // An unseen file may be another model's or the user's.
    if (!m_listed) {
        return toolbox::qt::files::nameIsTaken(m_folder.filePath(candidate))
            ? std::nullopt
            : std::optional(candidate);
    }
    const QStringList existing = m_existing.value(key);
    if (existing.isEmpty())
        return candidate;
    const auto allowed = [&](const QString &name) { return mayWrite(candidate, name, bytes); };
    if (!std::all_of(existing.cbegin(), existing.cend(), allowed))
        return std::nullopt;
    // A file of the same bytes in other letters is shared under the folder's spelling.
    return existing.contains(candidate) ? candidate : existing.front();
}

// Equal bytes settle it at once. With null `bytes`, for a file written as it is made, ownership by
// the replaced model is the one way to a yes. The spelling is compared first, so a mismatch avoids
// the scan in users().
bool SideFileChooser::mayWrite(
    const QString &candidate, const QString &existing, const QByteArray *bytes)
{
    if (bytes && holds(existing, *bytes))
        return true;
    return existing == candidate && users().replacedModel.contains(existing)
        && !users().otherModels.contains(folded(existing));
}

bool SideFileChooser::holds(const QString &name, const QByteArray &bytes) const
{
    QFile file(m_folder.filePath(name));
    // The size is compared before opening, so a file of another length is never read. A file that
    // cannot be opened counts as different.
    if (!QFileInfo(file).isFile() || file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

// Scans the folder's models once and keeps the answer; holding the folder since construction is
// what lets it stay valid.
const SideFileChooser::sUsers &SideFileChooser::users()
{
    if (m_users)
        return *m_users;
    sUsers users;
    // Without an old file at the model's path, replacedModel stays empty, and existing files can
    // be reused for equal bytes alone.
    const bool replaced = QFileInfo(m_folder.filePath(m_modelName)).isFile();
    if (replaced) {
        const QStringList named = sideFilesNamedBy(m_folder.filePath(m_modelName));
        users.replacedModel = QSet<QString>(named.cbegin(), named.cend());
    }
    // A model file of the folder, spelled as it is.
    const auto isModel
        = [&](const QString &name) { return m_existing.value(folded(name)).contains(name); };
    for (const QStringList &spellings : qAsConst(m_existing)) {
        for (const QString &name : spellings) {
            const QString path = m_folder.filePath(name);
            if (name != m_modelName && namesSideFiles(name))
                users.otherModels.unite(foldedAll(sideFilesNamedBy(path)));
            const auto record = sideFilesRecordedIn(path);
            if (!record)
                continue;
            // A record naming this model counts when there is an old model file to replace; one
            // naming another model counts while that model is still in the folder, so leftover
            // records block no names.
            if (record->model == m_modelName) {
                if (replaced)
                    users.replacedModel.unite(
                        QSet<QString>(record->files.cbegin(), record->files.cend()));
            } else if (isModel(record->model)) {
                users.otherModels.unite(foldedAll(record->files));
            }
        }
    }
    // Stored when complete, so an exception during the scan leaves no half-filled answer behind.
    m_users = std::move(users);
    return *m_users;
}

} // namespace app::exporter
