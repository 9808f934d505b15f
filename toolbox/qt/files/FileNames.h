#pragma once

#include <QString>

namespace toolbox::qt::files {

// The longest file name the file system of the folder `folder` takes, in bytes of its encoded
// form (255 on the usual disks, whatever the letters).
int nameLimitOf(const QString &folder);

// The bytes `name` takes on disk, in the file system's encoding.
int encodedBytes(const QString &name);

// `name` without as many characters at its end as it takes to fit `maxBytes` encoded bytes;
// a character is never cut in half.
QString cutToBytes(QString name, int maxBytes);

} // namespace toolbox::qt::files
