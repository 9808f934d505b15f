#include "app/exporter/SideFileChooser.h"

#include "app/exporter/ModelSideFiles.h"

#include <QFile>
#include <QFileInfo>

namespace app::exporter {

namespace {

QString folded(const QString &name) { return name.toCaseFolded(); }

QSet<QString> foldedAll(const QStringList &names)
{
    QSet<QString> result;
    for (const QString &name : names)
        result.insert(folded(name));
    return result;
}

// The n-th name after `proposed`: "base_n.suffix".
QString numbered(const QString &proposed, int n)
{
    const QFileInfo info(proposed);
    return QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(n).arg(info.suffix());
}

} // namespace

SideFileChooser::SideFileChooser(const QString &modelPath)
    : m_folder(QFileInfo(modelPath).absoluteDir())
    , m_modelName(QFileInfo(modelPath).fileName())
{
    const QStringList names
        = m_folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names)
        m_existing.insert(folded(name), name);
    m_chosen.insert(folded(m_modelName));
    if (QFileInfo(modelPath).isFile())
        m_replacedModelNames = foldedAll(sideFilesNamedBy(modelPath));
}

QString SideFileChooser::choose(const QString &proposed, const QByteArray &bytes)
{
    return choose(proposed, &bytes);
}

QString SideFileChooser::choose(const QString &proposed) { return choose(proposed, nullptr); }

QString SideFileChooser::choose(const QString &proposed, const QByteArray *bytes)
{
    std::optional<QString> name = take(proposed, bytes);
    for (int n = 1; !name; ++n)
        name = take(numbered(proposed, n), bytes);
    m_chosen.insert(folded(*name));
    return *name;
}

std::optional<QString> SideFileChooser::take(const QString &candidate, const QByteArray *bytes)
{
    const QString key = folded(candidate);
    if (m_chosen.contains(key))
        return std::nullopt;
    const auto existing = m_existing.constFind(key);
    if (existing == m_existing.cend())
        return candidate;
    const bool same = bytes && holds(*existing, *bytes);
    const bool replaced = m_replacedModelNames.contains(key) && !namedByOtherModels().contains(key);
    if (same || replaced)
        return *existing;
    return std::nullopt;
}

bool SideFileChooser::holds(const QString &name, const QByteArray &bytes) const
{
    QFile file(m_folder.filePath(name));
    if (!QFileInfo(file).isFile() || file.size() != bytes.size() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.readAll() == bytes;
}

const QSet<QString> &SideFileChooser::namedByOtherModels()
{
    if (!m_namedByOtherModels) {
        QSet<QString> names;
        for (const QString &name : qAsConst(m_existing)) {
            if (name != m_modelName && namesSideFiles(name))
                names.unite(foldedAll(sideFilesNamedBy(m_folder.filePath(name))));
        }
        m_namedByOtherModels = std::move(names);
    }
    return *m_namedByOtherModels;
}

} // namespace app::exporter
