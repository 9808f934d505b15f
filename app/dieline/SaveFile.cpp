/*
 * Commits only after the write has returned, so an exception from writing leaves the replacement
 * uncommitted.
 */
#include "app/dieline/SaveFile.h"

#include "toolbox/qt/files/ReplacementFile.h"

namespace app::dieline {

void saveFileAtomically(const QString &path, const QByteArray &bytes)
{
    using toolbox::qt::files::ReplacementFile;
    ReplacementFile file(path, ReplacementFile::eFolders::MustExist);
    file.write(bytes);
    file.commit();
}

} // namespace app::dieline
