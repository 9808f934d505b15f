#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>

namespace qv::test {

// The repository's own sources, read, for the checks that list the users of one road: every
// file under `folders` (relative to the repository) whose name matches one of `nameFilters`,
// by its path relative to the repository, with its text. Fails the running test where a file
// cannot be read.
std::map<QString, QString> sourcesUnder(const QStringList &folders, const QStringList &nameFilters);

// Of those, the paths of the files whose text matches `pattern`, sorted.
QStringList sourcesMatching(
    const QStringList &folders, const QStringList &nameFilters, const QRegularExpression &pattern);

} // namespace qv::test
