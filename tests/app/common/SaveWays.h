#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace qv::test {

// The ways the program saves a user's file, by name: "writeFile" (whole files), "inPieces"
// (written piece by piece into the replacement, as the project file is), "dieline" (pushed
// dielines) and "translation" (translation files). Throws when the save reports a failure;
// true otherwise.
bool saveAs(const std::string &how, const QString &path, const QByteArray &bytes);

} // namespace qv::test
