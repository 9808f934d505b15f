#pragma once

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace app::exporter {

class IOutputFiles;

// Chooses the names of the files an export writes beside its model file (an OBJ's material
// library, the pictures of OBJ and COLLADA, the dieline and size files of a fold) so that an
// export never changes a file another model or the user keeps in the folder. Every model file of
// the folder other than the very file the export replaces (its exact spelling) is another model.
// A model's side files are those its model file names (sideFilesNamedBy) and those a record in
// the folder gives it (sideFilesRecordedIn). A proposed name is taken when no file has it, when
// its file holds the same bytes, or when it belongs to the replaced model file alone: the old
// file at the output path has it as spelled and no other model file there has it; otherwise the
// first such name of "base_1.suffix", "base_2.suffix", ... Names that
// differ only in letter case are one name to the disks and viewers that ignore it, so a file of
// such another spelling is somebody else's unless it holds the same bytes: the name is taken
// only when every file of the name allows it, and a name whose file is shared is returned as
// the folder spells it. A name longer than the folder takes (the side files of a model whose
// own name is at the limit) has its base cut short, its suffix kept. Every exporter that writes
// side files names them here. Holds the output's folder (IOutputFiles::holdFolder) before reading
// it, so no other export takes a name between its choice and its file's commit. A folder that
// cannot be listed (a drop box, where the user may write but not read) hides its files, and so
// which model names which: a name is then taken only when no file has it, asked name by name, and a
// file that takes it meanwhile stays (a new file is created exclusively, see ReplacementFile).
// A name whose state the folder will not tell (one that may be written but not searched) stops
// the export with the system's reason, and so does a search that finds no free name within its
// bound (firstFreeName). Reads the folder, writes nothing. Lives for one export on its thread.
class SideFileChooser
{
public:
    // `modelPath`: the model file the export writes; `files`: where its files go, held.
    SideFileChooser(const QString &modelPath, IOutputFiles &files);

    // The name of a file whose bytes are known: `bytes`.
    QString choose(const QString &proposed, const QByteArray &bytes);
    // The name of a file written as it is made, whose bytes are not known yet.
    QString choose(const QString &proposed);

private:
    QString choose(const QString &proposed, const QByteArray *bytes);
    // The n-th name of `proposed`: itself (n = 0), then "base_n.suffix"; the base cut short
    // where the name would be longer than the folder takes.
    QString numbered(const QString &proposed, int n) const;
    // The name `candidate` may be taken: the name to write under, or nothing.
    std::optional<QString> take(const QString &candidate, const QByteArray *bytes);
    // True when the export may write `candidate` where the folder has the file `existing`, of
    // the same name in letter case or in other letters.
    bool mayWrite(const QString &candidate, const QString &existing, const QByteArray *bytes);
    bool holds(const QString &name, const QByteArray &bytes) const;

    // The side files of the folder's models, read on first need.
    struct sUsers
    {
        QSet<QString> replacedModel; // those of the old file at the model's path, as spelled
        QSet<QString> otherModels; // those of every other model file, folded
    };
    const sUsers &users();

    QDir m_folder;
    QString m_modelName;
    int m_nameLimit; // the longest name the folder takes, in bytes
    bool m_listed = false; // false: the folder's names are known only one by one
    QHash<QString, QStringList> m_existing; // the folder's names: folded name to its spellings
    QSet<QString> m_chosen; // folded names this export writes, its model file's included
    std::optional<sUsers> m_users;
};

} // namespace app::exporter
