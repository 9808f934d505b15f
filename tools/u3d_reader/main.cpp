// u3d_inspect FILE.u3d: prints every block of a U3D stream and checks it; exit code 0 when the
// stream passes, 1 when it has problems, 2 when the file cannot be read.
#include "tools/u3d_reader/U3dReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: u3d_inspect FILE.u3d\n";
        return 2;
    }
    QFile file(args[1]);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "u3d_inspect: cannot read " << args[1] << ": " << file.errorString() << "\n";
        return 2;
    }
    const auto report = u3dinspect::inspect(file.readAll());
    out << u3dinspect::describe(report);
    return report.problems.isEmpty() ? 0 : 1;
}
