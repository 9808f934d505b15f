#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The text values of the top-level dictionary of an XML property list ("Info.plist" of an
// application bundle): key to string. Values of other types are left out. Empty when the
// file is missing; no value when it can't be read or is no XML property list.
std::optional<QMap<QString, QString>> readInfoPlist(const QString &path);
