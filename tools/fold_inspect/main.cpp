// fold_inspect LAYOUT.json [--lod=0.5]: runs the fold engine's loop stages on a JSON layout and
// prints the graph, the loops and the problems found, so a reviewer can see what the engine
// made of a drawing.

#include "app/dieline/json/JsonLayout.h"
#include "fold/quorvel4/findLoops.h"
#include "tools/fold_inspect/LoopReport.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString path;
    double lod = 0.5;
    for (const QString &argument : app.arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--lod=")))
            lod = argument.mid(6).toDouble();
        else if (path.isEmpty())
            path = argument;
    }
    if (path.isEmpty()) {
        std::fprintf(stderr, "usage: fold_inspect LAYOUT.json [--lod=0.5]\n");
        return 2;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fold_inspect: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return 1;
    }
    quorvel::DieDrawing drawing;
    QString error;
    if (!app::dieline::json::layoutFromJson(file.readAll(), &drawing, &error)) {
        std::fprintf(stderr, "fold_inspect: %s: %s\n", qPrintable(path), qPrintable(error));
        return 1;
    }

    quorvel::Problems problems;
    const auto finder = quorvel4::findLoops(drawing, lod, problems);
    std::printf("layout: %s, canvas %g x %g pt, %zu cuts, %zu creases\n", qPrintable(path),
                drawing.width, drawing.height, drawing.cuts.size(), drawing.folds.size());
    std::fputs(fold_inspect::loopReport(*finder, problems).c_str(), stdout);
    return 0;
}
