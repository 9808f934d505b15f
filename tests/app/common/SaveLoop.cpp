// Saves one file over and over, alternating two contents, until it is killed; prints a line
// after each save. The kill test stops it at any moment of a save.
//     save_loop writeFile|inPieces|dieline|translation PATH

#include "app/common/FileUtils.h"
#include "app/dieline/SaveFile.h"
#include "translation/utils.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kSize = 4 << 20;

void save(const char *how, const QString &path, const QByteArray &bytes)
{
    if (std::strcmp(how, "writeFile") == 0) {
        aux::writeFile(path, bytes);
    } else if (std::strcmp(how, "inPieces") == 0) {
        // As the project file is written: piece by piece into the replacement.
        const auto file = aux::openReplacement(path);
        for (int at = 0; at < bytes.size(); at += 4096)
            file->write(bytes.constData() + at, std::min(4096, bytes.size() - at));
        aux::commitReplacement(*file);
    } else if (std::strcmp(how, "dieline") == 0) {
        app::dieline::saveFileAtomically(path, bytes, nullptr);
    } else {
        translation::utils::SaveDataToFile(path, bytes);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    for (int round = 0;; ++round) {
        save(argv[1], path, QByteArray(kSize, round % 2 ? 'B' : 'A'));
        std::printf("saved\n");
        std::fflush(stdout);
    }
}
