#include "app/dieline/SaveFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace app::dieline {

eSaveOutcome saveFileAtomically(const QString &path, const QByteArray &bytes, QString *reason)
{
    const auto fail = [reason](eSaveOutcome outcome, const QString &why) {
        if (reason)
            *reason = why;
        return outcome;
    };

    // The rename at commit would replace a read-only file the user protected.
    const QFileInfo info(path);
    if (info.exists() && (!info.isFile() || !info.isWritable()))
        return fail(eSaveOutcome::OpenFailed, QStringLiteral("Permission denied"));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(eSaveOutcome::OpenFailed, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return fail(eSaveOutcome::WriteFailed, why);
    }
    if (!file.commit())
        return fail(eSaveOutcome::WriteFailed, file.errorString());
    return eSaveOutcome::Saved;
}

} // namespace app::dieline
