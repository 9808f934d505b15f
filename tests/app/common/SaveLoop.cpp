// Saves one file over and over, alternating two contents, until it is killed; prints a line
// after each save. The kill test stops it at any moment of a save.
//     save_loop writeFile|inPieces|dieline|translation PATH

#include "tests/app/common/SaveWays.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[2]);
    for (int round = 0;; ++round) {
        qv::test::saveAs(argv[1], path, QByteArray(4 << 20, round % 2 ? 'B' : 'A'));
        std::printf("saved\n");
        std::fflush(stdout);
    }
}
