#pragma once

#include <QString>
#include <QStringList>

namespace toolbox::qt::mru {

// The recently used files, most recent first, each with a short name for menus: the bare
// file name when no other entry shares it, else just enough folders to tell the entries
// apart, "..." standing for the folders they share. A plain value built afresh whenever names
// are needed; it only splits path texts and never touches the file system. One thread at a
// time.
class PathsToConvenientNames
{
public:
    // Keeps the paths in the given order, duplicates included, with native separators.
    explicit PathsToConvenientNames(const QStringList &paths);

    const QStringList &paths() const { return m_paths; }
    // One display name per path, in the same order.
    const QStringList &names() const { return m_names; }

    // Puts the path first, dropping every earlier entry of it in any letter case. An empty
    // path changes nothing.
    void addFile(const QString &path);
    // Drops every entry of the path in any letter case. An empty path changes nothing.
    void removeFile(const QString &path);
    // Drops the oldest entries until at most `count` remain.
    void clampTo(int count);

    // Removes every entry equal to `path` ignoring letter case; names are not recomputed.
    void RemoveIfExists(const QString &path);
    void UpdateDisplayList();

    // The name of `path` among `group`, the paths with its file name (itself included).
    // Folders are compared by position from the outermost one.
    static QString MakeUniqueDisplayName(const QString &path, const QStringList &group);
    // The folder names of the path, outermost first; the root is not a piece.
    static QStringList SplitPathToPieces(const QString &path);

private:
    QStringList m_paths;
    QStringList m_names;
};

} // namespace toolbox::qt::mru
