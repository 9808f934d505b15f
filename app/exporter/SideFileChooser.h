#pragma once

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace app::exporter {

// Chooses the names of the files an export writes beside its model file (an OBJ's material
// library, the pictures of OBJ and COLLADA) so that an export never changes a file another
// model in the folder uses. A proposed name is taken when no file has it, when its file holds
// the same bytes, or when it belongs to the model file this export replaces (the old file at the
// output path names it) and no other model file in the folder names it; otherwise the first
// such name of "base_1.suffix", "base_2.suffix", ... Names that differ only in letter case
// count as the same, as on disks that ignore it: a name whose file is taken is returned as the
// folder spells it. Every exporter that writes side files names them here. Reads the folder,
// writes nothing. Lives for one export on its thread.
class SideFileChooser
{
public:
    // `modelPath`: the model file the export writes.
    explicit SideFileChooser(const QString &modelPath);

    // The name of a file whose bytes are known: `bytes`.
    QString choose(const QString &proposed, const QByteArray &bytes);
    // The name of a file written as it is made, whose bytes are not known yet.
    QString choose(const QString &proposed);

private:
    QString choose(const QString &proposed, const QByteArray *bytes);
    // The name `candidate` may be taken: the name to write under, or nothing.
    std::optional<QString> take(const QString &candidate, const QByteArray *bytes);
    bool holds(const QString &name, const QByteArray &bytes) const;
    // Folded names the folder's other model files name, read on first need.
    const QSet<QString> &namedByOtherModels();

    QDir m_folder;
    QString m_modelName;
    QHash<QString, QString> m_existing; // the folder's names: folded name to its spelling
    QSet<QString> m_chosen; // folded names this export writes, its model file's included
    QSet<QString> m_replacedModelNames; // folded names the old file at the model's path names
    std::optional<QSet<QString>> m_namedByOtherModels;
};

} // namespace app::exporter
