// The side image a fold is given is the picture the model's cut edges carry, whether the user
// names a file of the side-image folder or gives the path of a picture anywhere, in every format
// and in both folds; a file the fold cannot show stops it before anything is written. The real
// program, run as a process.
#include "app/common/FileUtils.h"
#include "tests/app/shell/batch/FoldProcess.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <map>
#include <string>
#include <tuple>

namespace {

const QString kBoxLayout
    = QStringLiteral(QV_TEST_DATA "/../../resources/samples/30x30 Pizza Box.json");
const QString kBoxSvg = QStringLiteral(QV_TEST_DATA "/app/batch/pizza-box.svg");

using qv::test::runFold;
using qv::test::sFoldRun;

QString caseFolder(const QString &name)
{
    return qv::test::freshFoldFolder(QStringLiteral("side-image/") + name);
}

// Upright stripes of two colours: no edge of a fold looks like them by chance.
QImage stripes(QRgb first, QRgb second)
{
    QImage image(64, 16, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, (x / 8) % 2 == 0 ? first : second);
    }
    return image;
}

void savePicture(const QImage &picture, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
}

// The files of a model by name, without the dates a COLLADA file records of its writing: what
// two folds of one picture give alike.
std::map<QString, QByteArray> modelFiles(const QString &folder)
{
    static const QRegularExpression dates(QStringLiteral("<(created|modified)>[^<]*</\\1>"));
    std::map<QString, QByteArray> files = qv::test::entriesUnder(folder);
    for (auto &[name, bytes] : files) {
        if (name.endsWith(QLatin1String(".dae")))
            bytes = QString::fromUtf8(bytes).remove(dates).toUtf8();
    }
    return files;
}

// The names of the files that differ between two models, or that one of them lacks.
QStringList differingFiles(
    const std::map<QString, QByteArray> &a, const std::map<QString, QByteArray> &b)
{
    QStringList names;
    for (const auto &[name, bytes] : a) {
        const auto other = b.find(name);
        if (other == b.end() || other->second != bytes)
            names.append(name);
    }
    for (const auto &entry : b) {
        if (a.count(entry.first) == 0)
            names.append(entry.first);
    }
    return names;
}

QString sourceOption(bool svg)
{
    return svg ? QStringLiteral("--svg=") + kBoxSvg : QStringLiteral("--layout=") + kBoxLayout;
}

// ---------------------------------------------------------------------------------------------
// The picture named by its path is the one the model carries.

using FormatCase = std::tuple<bool, const char *>; // an SVG fold; the output's extension

class BatchFoldSideImageTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(BatchFoldSideImageTest, aPictureGivenByItsPathIsTheOneTheModelCarries)
{
    const auto [svg, extension] = GetParam();
    const QString cwd = caseFolder(
        QStringLiteral("%1-%2").arg(QLatin1String(svg ? "svg" : "json"), QLatin1String(extension)));
    const QImage given = stripes(qRgb(200, 30, 160), qRgb(20, 180, 60));
    // The picture lies outside the side-image folder, under a name whose file in that folder
    // holds another picture: a fold that looked the name up there would carry the wrong one.
    savePicture(given, cwd + QStringLiteral("/pictures/edge.png"));
    savePicture(given, aux::sideImagePath(QStringLiteral("Given stripes.png")));
    savePicture(stripes(qRgb(240, 220, 20), qRgb(30, 40, 200)),
        aux::sideImagePath(QStringLiteral("edge.png")));

    const std::map<QString, QString> ways = {
        { QStringLiteral("byPath"), cwd + QStringLiteral("/pictures/edge.png") },
        { QStringLiteral("byName"), QStringLiteral("Given stripes.png") },
        { QStringLiteral("otherPictureOfTheName"), QStringLiteral("edge.png") },
    };
    std::map<QString, std::future<sFoldRun>> runs;
    for (const auto &[way, sideImage] : ways) {
        QDir().mkpath(cwd + QLatin1Char('/') + way);
        const QStringList arguments { sourceOption(svg),
            QStringLiteral("--output=%1/m.%2").arg(way, extension), QStringLiteral("--thickness=3"),
            QStringLiteral("--side-image=") + sideImage };
        runs[way] = std::async(std::launch::async, runFold, arguments, cwd, 0);
    }
    std::map<QString, std::map<QString, QByteArray>> models;
    for (auto &[way, run] : runs) {
        const sFoldRun done = run.get();
        ASSERT_EQ(done.exitCode, 0) << way.toStdString() << "\n" << done.out.toStdString();
        EXPECT_FALSE(done.out.contains(QStringLiteral("WARNING"))) << done.out.toStdString();
        models[way] = modelFiles(cwd + QLatin1Char('/') + way);
    }

    ASSERT_FALSE(models["byPath"].empty());
    EXPECT_EQ(differingFiles(models["byPath"], models["byName"]), QStringList())
        << "the model of the picture given by its path differs from the model of the same "
           "picture named in the side-image folder";
    EXPECT_NE(differingFiles(models["byPath"], models["otherPictureOfTheName"]), QStringList())
        << "another picture gives another model: the side image shows on it";
}

INSTANTIATE_TEST_SUITE_P(Formats, BatchFoldSideImageTest,
    ::testing::Combine(
        ::testing::Bool(), ::testing::Values("glb", "dae", "obj", "html", "u3d", "pdf")),
    [](const ::testing::TestParamInfo<FormatCase> &row) {
        return std::string(std::get<0>(row.param) ? "svg_" : "json_") + std::get<1>(row.param);
    });

// ---------------------------------------------------------------------------------------------
// A side image the fold cannot show is refused before anything is read or written.

struct UnusableCase
{
    const char *name;
    // Makes the side image in the working folder; gives the option's value.
    std::function<QString(const QString &cwd)> make;
    const char *reason; // "{path}": the side image's file
};

void PrintTo(const UnusableCase &c, std::ostream *out) { *out << c.name; }

QString fileOf(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    qv::test::writeAll(path, bytes);
    return path;
}

const UnusableCase kUnusable[] = {
    { "textNamedAsAPicture",
        [](const QString &cwd) { return fileOf(cwd + "/pictures/edge.png", "no picture"); },
        "Side image '{path}' is no picture the fold can use: Unsupported image format.\n" },
    { "theLayoutItself",
        [](const QString &cwd) {
            return fileOf(cwd + "/pictures/layout.json", qv::test::readAll(kBoxLayout));
        },
        "Side image '{path}' is no picture the fold can use: Unsupported image format.\n" },
    { "anEmptyFile", [](const QString &cwd) { return fileOf(cwd + "/pictures/edge.png", ""); },
        "Side image '{path}' is no picture the fold can use: Unsupported image format.\n" },
    { "aPictureCutShort",
        [](const QString &cwd) {
            const QByteArray png = qv::test::blackPng(64, 64);
            return fileOf(cwd + "/pictures/edge.png", png.left(png.size() - 20));
        },
        "Side image '{path}' is no picture the fold can use: Unable to read image data.\n" },
    { "tooManyPixels",
        [](const QString &cwd) {
            // One row past the most pixels an image may have (16384 x 8192).
            return fileOf(cwd + "/pictures/edge.png", qv::test::blackPng(16384, 8193));
        },
        "The image '{path}' is 16384 x 8193 pixels, more than the 134217728 pixels" },
    { "aBrokenFileOfTheSideImageFolder",
        [](const QString &) {
            fileOf(aux::sideImagePath(QStringLiteral("Broken.png")), "no picture");
            return QStringLiteral("Broken.png");
        },
        "Side image '{path}' is no picture the fold can use: Unsupported image format.\n" },
};

using UnusableRow = std::tuple<bool, UnusableCase>;

class BatchFoldUnusableSideImageTest : public ::testing::TestWithParam<UnusableRow>
{
};

TEST_P(BatchFoldUnusableSideImageTest, stopsTheFoldWithTheFileAndWhyAndWritesNothing)
{
    const auto &[svg, c] = GetParam();
    const QString cwd
        = caseFolder(QStringLiteral("unusable-%1-%2")
                         .arg(QLatin1String(svg ? "svg" : "json"), QLatin1String(c.name)));
    const QString option = c.make(cwd);
    const QString path = aux::sideImagePath(option);
    const auto before = qv::test::entriesUnder(cwd);

    const sFoldRun run
        = runFold({ sourceOption(svg), QStringLiteral("--output=out/m.glb"),
                      QStringLiteral("--thickness=3"), QStringLiteral("--side-image=") + option },
            cwd);

    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    const QString reason = QString::fromUtf8(c.reason).replace(QStringLiteral("{path}"), path);
    EXPECT_TRUE(run.out.contains(reason)) << reason.toStdString() << "\n" << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Exporting..."))) << "refused before folding";
    EXPECT_EQ(qv::test::entriesUnder(cwd), before) << "nothing was written";
}

INSTANTIATE_TEST_SUITE_P(Files, BatchFoldUnusableSideImageTest,
    ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kUnusable)),
    [](const ::testing::TestParamInfo<UnusableRow> &row) {
        return std::string(std::get<0>(row.param) ? "svg_" : "json_") + std::get<1>(row.param).name;
    });

} // namespace
