// fold_inspect LAYOUT.json [--engine=v1|v2|v3|v4] [--steps] [--lod=0.5] [--thickness=PT]
// [--progress=P ...]: runs the fold engine's loop stages on a JSON layout and prints the graph,
// the loops and the problems found (with --steps and engine V2 or V3, that engine's generation
// steps instead: cut and crease edges, loops with their signed areas, the outline's vertices and
// edges, and their problems); then folds it with the chosen engine (V4 by default) and prints,
// for each fold progress asked for, the snapshot's counts, the animation's duration, the posed
// bounding box and the problems at that progress, so a reviewer can see what the engine made of
// a drawing.

#include "app/common/Exception.h"
#include "app/dieline/json/JsonLayout.h"
#include "fold/engine/Snapshot.h"
#include "fold/posing/transformSnapshot.h"
#include "fold/quorvel23/outlineSteps.h"
#include "fold/quorvel4/engine4/createEngine.h"
#include "fold/quorvel4/findLoops.h"
#include "tools/fold_report/LoopReport.h"
#include "tools/fold_report/StepsReport.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString path;
    quorvel::FoldingParameters parameters;
    std::vector<float> progresses;
    quorvel::QuorvelVersion version = quorvel::V4;
    bool steps = false;
    for (const QString &argument : app.arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("--lod=")))
            parameters.lod = argument.mid(6).toDouble();
        else if (argument.startsWith(QLatin1String("--thickness=")))
            parameters.thickness = argument.mid(12).toDouble();
        else if (argument.startsWith(QLatin1String("--engine="))) {
            const QString name = argument.mid(9).toLower();
            const int number = name.startsWith(QLatin1Char('v')) ? name.mid(1).toInt() : 0;
            if (number < 1 || number > 4) {
                std::fprintf(stderr, "fold_inspect: unknown engine %s\n", qPrintable(name));
                return 2;
            }
            version = quorvel::QuorvelVersion(number - 1);
        } else if (argument == QLatin1String("--steps"))
            steps = true;
        else if (argument.startsWith(QLatin1String("--progress=")))
            progresses.push_back(argument.mid(11).toFloat());
        else if (path.isEmpty())
            path = argument;
    }
    if (path.isEmpty()) {
        std::fprintf(stderr,
            "usage: fold_inspect LAYOUT.json [--engine=v1|v2|v3|v4] [--steps] [--lod=0.5] "
            "[--thickness=PT] [--progress=P ...]\n");
        return 2;
    }
    if (steps && version != quorvel::V2 && version != quorvel::V3) {
        std::fprintf(stderr, "fold_inspect: --steps needs --engine=v2 or --engine=v3\n");
        return 2;
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(
            stderr, "fold_inspect: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return 1;
    }
    quorvel::DieDrawing drawing;
    try {
        app::dieline::json::layoutFromJson(file.readAll(), &drawing);
    } catch (const LoadingException &refused) {
        std::fprintf(
            stderr, "fold_inspect: %s: %s\n", qPrintable(path), qPrintable(refused.message()));
        return 1;
    }

    std::printf("layout: %s, canvas %g x %g pt, %zu cuts, %zu creases\n", qPrintable(path),
        drawing.width, drawing.height, drawing.cuts.size(), drawing.folds.size());
    quorvel::Problems problems;
    if (steps) {
        const quorvel23::Rules &rules
            = version == quorvel::V2 ? quorvel23::kV2Rules : quorvel23::kV3Rules;
        quorvel23::GenerationInfo info;
        const auto made
            = quorvel23::runOutlineSteps(rules, drawing, parameters.lod, info, problems);
        std::fputs(fold_report::stepsReport(made, info, problems).c_str(), stdout);
    } else {
        const auto finder = quorvel4::findLoops(drawing, parameters.lod, problems);
        std::fputs(fold_report::loopReport(*finder, problems).c_str(), stdout);
    }

    const auto engine = quorvel::createEngine(
        version, std::make_shared<const quorvel::DieDrawing>(drawing), parameters);
    const auto snapshot = engine->snapshot();
    std::fputs(fold_report::snapshotReport(*snapshot, parameters.thickness).c_str(), stdout);
    for (float progress : progresses) {
        const auto posed = dielines::transformSnapshot(snapshot, glm::mat4(1.0f), progress);
        std::fputs(fold_report::posedReport(progress, *posed, engine->problemsAt(progress)).c_str(),
            stdout);
    }
    return 0;
}
