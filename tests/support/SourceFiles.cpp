/*
 * Reads source files below the repository folder into a map and searches their text.
 * sourcesMatching() builds on sourcesUnder() and keeps only the paths. Its result is sorted
 * because the map iterates in the order of its keys.
 */
#include "tests/support/SourceFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace qv::test {

std::map<QString, QString> sourcesUnder(const QStringList &folders, const QStringList &nameFilters)
{
    const QDir root(QStringLiteral(QV_REPOSITORY_DIR));
    std::map<QString, QString> sources;
    for (const QString &folder : folders) {
        QDirIterator it(
            root.filePath(folder), nameFilters, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile source(path);
            if (!source.open(QIODevice::ReadOnly)) {
                ADD_FAILURE() << "cannot read " << path.toStdString() << ": "
                              << source.errorString().toStdString();
                // The failure is recorded and the remaining files are still read, so one run names
                // every unreadable file.
                continue;
            }
            // The relative path is the key, so a file reached through two overlapping folders
            // appears once.
            sources[root.relativeFilePath(path)] = QString::fromUtf8(source.readAll());
        }
    }
    return sources;
}

QStringList sourcesMatching(
    const QStringList &folders, const QStringList &nameFilters, const QRegularExpression &pattern)
{
    QStringList matching;
    for (const auto &[file, text] : sourcesUnder(folders, nameFilters)) {
        if (text.contains(pattern))
            matching << file;
    }
    return matching;
}

} // namespace qv::test
