/*
 * Turns a name into one of the program's save routines, so that one test body can run against each
 * of them; a failure shows as an exception.
 */
#include "tests/app/common/SaveWays.h"

#include "app/common/FileUtils.h"
#include "app/dieline/SaveFile.h"
#include "translation/utils.h"

#include <QSaveFile>

#include <algorithm>

namespace qv::test {

bool saveAs(const std::string &how, const QString &path, const QByteArray &bytes)
{
    if (how == "writeFile") {
        aux::writeFile(path, bytes);
    } else if (how == "inPieces") {
        const auto file = aux::openReplacement(path);
        // The last piece may be shorter: 10000 bytes go as 4096, 4096 and 1808.
        for (int at = 0; at < bytes.size(); at += 4096)
            file->write(bytes.constData() + at, std::min(4096, bytes.size() - at));
        aux::commitReplacement(*file);
    } else if (how == "dieline") {
        app::dieline::saveFileAtomically(path, bytes);
    } else {
        translation::utils::SaveDataToFile(path, bytes);
    }
    return true;
}

} // namespace qv::test
