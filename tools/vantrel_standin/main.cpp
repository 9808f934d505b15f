// vantrel-standin: stands in for the Vantrel renderer in tests. It honours only what Quorvel
// exchanges with Vantrel: "--convert --script=<script> <scene.dae> <scene.vantrel5>" reads the
// script's camera and background and the COLLADA triangles into a scene file of its own;
// "--render [--progress] --output=<png> --width=<n> --height=<n> --passes=<n> <scene.vantrel5>"
// rasterises it, rewriting the PNG and printing "rendering progress: N" as it goes.
//
// Test switches, from the environment:
//   VANTREL_STANDIN_RECORD=<file>   append the working folder and the arguments of every run
//   VANTREL_STANDIN_EXIT=<code>     exit at once with that code
//   VANTREL_STANDIN_STEP_MS=<ms>    pause after each of the ten render steps
//   VANTREL_STANDIN_NO_IMAGE=1      render without ever writing the image
//   VANTREL_STANDIN_CRASH=1         abort after the first progress line
//   VANTREL_STANDIN_STDERR=<bytes>  write that much to standard error before rendering
#include "tools/vantrel_standin/Raster.h"
#include "tools/vantrel_standin/Scene.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace vantrel_standin;

namespace {

constexpr int kSteps = 10;

int envNumber(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

void record(const QStringList &arguments)
{
    const QString path = qEnvironmentVariable("VANTREL_STANDIN_RECORD");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return;
    QByteArray entry = "cwd=" + QDir::currentPath().toUtf8() + '\n';
    for (const QString &argument : arguments)
        entry += "arg=" + argument.toUtf8() + '\n';
    file.write(entry + "end\n");
}

void print(const QByteArray &text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

QString option(const QStringList &arguments, const QString &name)
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString &argument : arguments)
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    return QString();
}

QStringList positional(const QStringList &arguments)
{
    QStringList files;
    for (const QString &argument : arguments)
        if (!argument.startsWith(QLatin1String("--")))
            files.append(argument);
    return files;
}

int convert(const QStringList &arguments)
{
    const QStringList files = positional(arguments);
    if (files.size() != 2) {
        std::fprintf(stderr, "--convert needs a COLLADA file and a scene file\n");
        return 2;
    }
    sScene scene;
    readScript(option(arguments, QStringLiteral("--script")), scene);
    readCollada(files[0], scene);
    print("Vantrel stand-in: " + QByteArray::number(qulonglong(scene.triangles.size() / 3))
        + " triangles read\n");
    writeScene(files[1], scene);
    return 0;
}

void writeImage(const QImage &image, const QString &path)
{
    // Put in place whole, so a reader never sees half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        throw std::runtime_error("can't write " + path.toStdString());
}

int render(const QStringList &arguments)
{
    const QStringList files = positional(arguments);
    const int width = option(arguments, QStringLiteral("--width")).toInt();
    const int height = option(arguments, QStringLiteral("--height")).toInt();
    const QString output = option(arguments, QStringLiteral("--output"));
    if (files.size() != 1 || width < 1 || height < 1 || output.isEmpty()) {
        std::fprintf(stderr, "--render needs a scene, --output, --width and --height\n");
        return 2;
    }
    if (const int flood = envNumber("VANTREL_STANDIN_STDERR", 0); flood > 0) {
        const QByteArray noise(flood, 'e');
        std::fwrite(noise.constData(), 1, size_t(noise.size()), stderr);
        std::fflush(stderr);
    }
    const sScene scene = readScene(files[0]);
    print("Vantrel stand-in: rendering " + QByteArray::number(width) + "x"
        + QByteArray::number(height) + ", " + option(arguments, QStringLiteral("--passes")).toUtf8()
        + " passes\n");
    const QImage full = rasterise(scene, width, height);
    const bool progress = arguments.contains(QStringLiteral("--progress"));
    const bool writes = qEnvironmentVariableIntValue("VANTREL_STANDIN_NO_IMAGE") == 0;
    const int pause = envNumber("VANTREL_STANDIN_STEP_MS", 0);
    for (int step = 0; step <= kSteps; ++step) {
        if (writes) {
            // The rows rendered so far over the background.
            QImage partial = full;
            const int done = height * step / kSteps;
            for (int y = done; y < height; ++y)
                std::fill_n(reinterpret_cast<QRgb *>(partial.scanLine(y)), width,
                    scene.transparent ? qRgba(0, 0, 0, 0) : qRgba(255, 255, 255, 255));
            writeImage(partial, output);
        }
        if (progress)
            print("rendering progress: " + QByteArray::number(step * 100 / kSteps)
                + (step % 2 ? "\r" : "\n"));
        if (qEnvironmentVariableIntValue("VANTREL_STANDIN_CRASH") != 0)
            std::abort();
        if (pause > 0 && step < kSteps)
            QThread::msleep(ulong(pause));
    }
    print("\nVantrel stand-in: done\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    record(arguments);
    bool exitSet = false;
    const int exitCode = qEnvironmentVariableIntValue("VANTREL_STANDIN_EXIT", &exitSet);
    if (exitSet) {
        print("Vantrel stand-in: exiting with code " + QByteArray::number(exitCode) + "\n");
        return exitCode;
    }
    try {
        if (arguments.contains(QStringLiteral("--convert")))
            return convert(arguments);
        if (arguments.contains(QStringLiteral("--render")))
            return render(arguments);
        std::fprintf(stderr, "usage: vantrel-standin --convert ... | --render ...\n");
        return 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vantrel-standin: %s\n", e.what());
        return 1;
    }
}
