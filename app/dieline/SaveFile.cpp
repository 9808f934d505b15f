#include "app/dieline/SaveFile.h"

#include "toolbox/qt/files/ReplacementFile.h"

namespace app::dieline {

eSaveOutcome saveFileAtomically(const QString &path, const QByteArray &bytes, QString *reason)
{
    using toolbox::qt::files::ReplacementFile;
    using toolbox::qt::files::WriteError;
    try {
        ReplacementFile file(path, ReplacementFile::eFolders::MustExist);
        file.write(bytes);
        file.commit();
        return eSaveOutcome::Saved;
    } catch (const WriteError &error) {
        if (reason)
            *reason = error.reason().isEmpty() ? error.message() : error.reason();
        return error.kind() == WriteError::Write ? eSaveOutcome::WriteFailed
                                                 : eSaveOutcome::OpenFailed;
    }
}

} // namespace app::dieline
