/*
 * Keeps a list of paths and a parallel list of display names, rebuilt as a whole because one added
 * or removed path can change the names of others. Paths are stored with native separators, and
 * incoming ones are converted before they are compared. A rebuild groups the paths by file name,
 * then names each one against its group.
 */
#include "toolbox/qt/mru/PathsToConvenientNames.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace toolbox::qt::mru {

namespace {

const QString kSharedFolders = QStringLiteral("...");
const QString kSeparator = QStringLiteral("/");

} // namespace

PathsToConvenientNames::PathsToConvenientNames(const QStringList &paths)
{
    m_paths.reserve(paths.size());
    for (const QString &path : paths)
        m_paths.append(QDir::toNativeSeparators(path));
    UpdateDisplayList();
}

void PathsToConvenientNames::addFile(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString native = QDir::toNativeSeparators(path);
    // Has to come before the prepend, or it would remove the new entry as well.
    RemoveIfExists(native);
    m_paths.prepend(native);
    UpdateDisplayList();
}

void PathsToConvenientNames::removeFile(const QString &path)
{
    if (path.isEmpty())
        return;
    RemoveIfExists(QDir::toNativeSeparators(path));
    UpdateDisplayList();
}

void PathsToConvenientNames::clampTo(int count)
{
    // A negative count is treated as 0 and empties the list.
    const int keep = std::max(count, 0);
    if (m_paths.size() <= keep)
        return;
    m_paths.erase(m_paths.begin() + keep, m_paths.end());
    // Names stay one per path, so a caller may read them right away.
    UpdateDisplayList();
}

void PathsToConvenientNames::RemoveIfExists(const QString &path)
{
    // Runs backwards so that a removal does not shift the entries still to be checked.
    for (int i = m_paths.size() - 1; i >= 0; --i) {
        if (QString::compare(m_paths.at(i), path, Qt::CaseInsensitive) == 0)
            m_paths.removeAt(i);
    }
}

void PathsToConvenientNames::UpdateDisplayList()
{
    m_names.clear();
    QHash<QString, QStringList> groups;
    for (const QString &path : qAsConst(m_paths))
        groups[QFileInfo(path).fileName()].append(path);
    m_names.reserve(m_paths.size());
    for (const QString &path : qAsConst(m_paths))
        m_names.append(MakeUniqueDisplayName(path, groups.value(QFileInfo(path).fileName())));
}

QString PathsToConvenientNames::MakeUniqueDisplayName(const QString &path, const QStringList &group)
{
    const QString fileName = QFileInfo(path).fileName();
    // A lone path has no others to differ from, and all_of over nothing is true, so without this
    // return its folders would all count as shared.
    if (group.size() == 1)
        return fileName;

    QStringList pieces = SplitPathToPieces(path);
    QList<QStringList> others;
    for (const QString &other : group) {
        if (other != path)
            others.append(SplitPathToPieces(other));
    }

    // With /srv/data/red/a.txt and /srv/data/blue/a.txt, srv and data match and are blanked while
    // red stays. A path with no folder at that depth counts as different.
    for (int i = 0; i < pieces.size(); ++i) {
        const bool shared = std::all_of(others.cbegin(), others.cend(),
            [&](const QStringList &o) { return i < o.size() && o.at(i) == pieces.at(i); });
        if (shared)
            pieces[i].clear();
    }
    pieces.append(fileName);

    if (pieces.size() >= 2) {
        // Merges neighbouring blanks into one: "", "", red, a.txt becomes "", red, a.txt and
        // finally .../red/a.txt.
        for (int i = pieces.size() - 1; i > 0; --i) {
            if (pieces.at(i).isEmpty() && pieces.at(i - 1).isEmpty())
                pieces.removeAt(i);
        }
    }

    // The file name was appended above, so first() has an element even for a file directly in the
    // root.
    const bool rooted = !pieces.first().isEmpty();
    for (QString &piece : pieces) {
        if (piece.isEmpty())
            piece = kSharedFolders;
    }
    QString name = pieces.join(kSeparator);
    if (rooted)
        name.prepend(kSeparator);
    // The short form must be strictly shorter; on a tie the full path is used.
    return name.size() < path.size() ? name : path;
}

QStringList PathsToConvenientNames::SplitPathToPieces(const QString &path)
{
    QStringList pieces;
    QDir folder = QFileInfo(path).dir();
    for (;;) {
        const QString name = folder.dirName();
        if (name.isEmpty())
            break;
        pieces.append(name);
        const QString current = folder.absolutePath();
        const QDir parent = QFileInfo(current).dir();
        // A root that still has a name (a network share) would be its own parent.
        if (parent.absolutePath() == current)
            break;
        folder = parent;
    }
    // Folders were collected while climbing, innermost first, but comparison by position needs the
    // outermost first.
    std::reverse(pieces.begin(), pieces.end());
    return pieces;
}

} // namespace toolbox::qt::mru
