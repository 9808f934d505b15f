/*
 * Folds dielines through the command-line program and checks what a caller sees: exit code, log
 * text, files on disk. Table-driven cases go through runFold, which starts the program in a
 * working folder that freshFolder empties per case, so that relative outputs and leftover files
 * can be judged. Snapshots of the folder taken before and after a run prove that refused or failed
 * folds leave files alone. A second group builds the fold objects inside the test process and
 * inspects the document AppController holds, which is why that instance is released around each
 * such case. The last groups feed oversized or malformed drawings and bound the memory and time
 * the program may take.
 */
#include "app/common/DielineThumbnail.h"
#include "app/common/Exception.h"
#include "app/common/FileUtils.h"
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/eps/layoutToEps.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/dieline/package/PackageDieline.h"
#include "app/exporter/FolderFiles.h"
#include "app/model/Model.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/shell/batch/CommandLineFoldJSON.h"
#include "app/shell/batch/CommandLineFoldSVG.h"
#include "app/shell/controller/AppController.h"
#include "fold/engine/DieDrawing.h"
#include "tests/app/exporter/GlbTestSupport.h"
#include "tests/app/shell/batch/FoldProcess.h"
#include "tests/fold/support/HostileDrawings.h"
#include "tests/support/Pixels.h"
#include "tests/support/Sanitizers.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "toolbox/qt/files/FreeNames.h"
#include "toolbox/qt/model/SubmodelsList.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Tests fold this layout and also parse it again to compute the EPS, thumbnail and canvas they
// expect, so a change to the sample moves both sides of those comparisons. It does not move the
// numbers written by hand, such as the 879.03 by 891.03 points of the pizzaBox case.
const QString kPizzaJson
    = QStringLiteral(QV_TEST_DATA "/../../resources/samples/30x30 Pizza Box.json");
// A sheet without creases. Engines V2 and V3 therefore report "No crease lines found" and end with
// exit code 1, while V1 folds it without complaint, and at no thickness its height is exactly
// zero.
const QString kFlatJson
    = QStringLiteral(QV_TEST_DATA "/../../resources/samples/20x20 Flat Sheet.json");
const QString kPizzaSvg = QStringLiteral(QV_TEST_DATA "/app/batch/pizza-box.svg");
// The tests take layout.svg, front-rgb.png, front-foil.png, back-rgb.png and params.json from this
// folder by those names. The wholePackage case also depends on the colours in its params.json: a
// red front and a foil tint of d4af37.
const QString kPackage = QStringLiteral(QV_TEST_DATA "/app/batch/package");

using qv::test::runFold;
using qv::test::sFoldRun;

// A fresh working folder per case.
QString freshFolder(const QString &name)
{
    // Two cases that pass the same name share one folder, so names must differ wherever the
    // contents matter later. The "batch/" prefix is also spelled out in
    // theModelsArtworkIsTheDielinesDrawing, which reads batch/inProcessJson/pizza.glb under the
    // private root; change both together.
    return qv::test::freshFoldFolder(QStringLiteral("batch/") + name);
}

// One command line with what its run must show. An empty list checks nothing, so a row states just
// what matters to it; the exit code is the one result that is compared for each row.
struct FoldCase
{
    // Serves as the working folder's name and as the test's name, so it must be unique in the
    // table and made of letters and digits, as GoogleTest demands of parameter names.
    const char *name;
    std::vector<QString> arguments; // "{cwd}" is replaced by the working folder
    // In this table 0 is a clean fold, 1 a fold with problems or an input or output that cannot be
    // used, and 2 a thickness the command line cannot take. Code 1 does not mean that nothing was
    // written: jsonWithOneProblem still expects its three files.
    int exitCode;
    std::vector<const char *> lines; // in the output, in this order; "{cwd}" as above
    std::vector<const char *> written; // relative to the working folder
    std::vector<const char *> absent;
    std::vector<const char *> unsaid = {}; // nowhere in the output
};

// GoogleTest finds this function through the type's namespace and prints the case's name in its
// messages; without it a failing row would be shown as raw bytes.
void PrintTo(const FoldCase &c, std::ostream *out) { *out << c.name; }

class BatchFoldProcessTest : public ::testing::TestWithParam<FoldCase>
{
};

// Runs one row and compares in order of cost to the reader: the exit code first, then the log
// lines in sequence, the files that must hold something, the paths that must not exist, and the
// texts that must not appear.
TEST_P(BatchFoldProcessTest, foldsLogsAndWritesWhatTheUserAsked)
{
    const FoldCase &c = GetParam();
    const QString cwd = freshFolder(QString::fromLatin1(c.name));
    // A file where a folder is wanted makes the saving fail.
    aux::writeFile(QDir(cwd).filePath(QStringLiteral("blocker")), "x");
    // The row is shared and const while replace() changes the string it is called on, so each
    // argument is copied before "{cwd}" is filled in.
    QStringList arguments;
    for (const QString &argument : c.arguments)
        arguments.append(QString(argument).replace(QStringLiteral("{cwd}"), cwd));

    const sFoldRun run = runFold(arguments, cwd);

    // Stops here on a wrong exit code, since the checks of lines and files would then fail in a
    // row and bury the cause.
    ASSERT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
    // The search resumes behind the previous match, so repeated lines each need an occurrence of
    // their own. In jsonLayout the "  - done" after "Parsing..." cannot be satisfied by the one
    // that followed "Reading layout...".
    int from = 0;
    for (const char *line : c.lines) {
        const QString text = QString::fromUtf8(line).replace(QStringLiteral("{cwd}"), cwd);
        const int at = run.out.indexOf(text, from);
        EXPECT_GE(at, 0) << "missing or out of order: " << text.toStdString() << "\n"
                         << run.out.toStdString();
        // A missing line leaves the position where it was. The lines after it are still looked for
        // from the last match, so one absent line gives one failure instead of failing the rest of
        // the list.
        from = at < 0 ? from : at + text.size();
    }
    // QFileInfo reports size 0 for a file that does not exist, so the one comparison covers both a
    // missing and an empty file.
    for (const char *file : c.written) {
        EXPECT_GT(QFileInfo(QDir(cwd).filePath(QString::fromUtf8(file))).size(), 0)
            << file << "\n"
            << run.out.toStdString();
    }
    // Rows that name "out" here prove that the refusal came before the output folder was created,
    // not just before the model was saved.
    for (const char *file : c.absent)
        EXPECT_FALSE(QFileInfo::exists(QDir(cwd).filePath(QString::fromUtf8(file)))) << file;
    for (const char *text : c.unsaid)
        EXPECT_FALSE(run.out.contains(QString::fromUtf8(text))) << text << "\n"
                                                                << run.out.toStdString();
}

// Relative on purpose: the program has to resolve it against its working folder and create "out"
// itself, while the log names the full path, as in "Saving file '{cwd}/out/model.glb'...".
const QString kOutRelative = QStringLiteral("--output=out/model.glb");

// Each row's braces hold the name, arguments, exit code, ordered lines, written files, absent
// paths and, where given, forbidden texts. Rows expecting several problems spell the numbered list
// as one string with its line breaks, so that the count, the order and the wording are held
// together.
INSTANTIATE_TEST_SUITE_P(Inputs, BatchFoldProcessTest,
    ::testing::Values(FoldCase { "jsonLayout",
                          { QStringLiteral("--layout=") + kPizzaJson, kOutRelative,
                              QStringLiteral("--thickness=1.5") },
                          0,
                          { "Generation parameters:", "  - layout: ", "30x30 Pizza Box.json",
                              "  - output: out/model.glb", "  - thickness: 1.5 mm",
                              "  - side image: ", "  - backside image: no", "  - engine: V4",
                              "Reading layout...", "  - done", "Parsing...", "  - done",
                              "Exporting...", "  - done", "Saving file '{cwd}/out/model.eps'...",
                              "  - done", "Saving file '{cwd}/out/model.glb'...", "  - done",
                              "Saving file '{cwd}/out/model.json'...", "  - done" },
                          { "out/model.glb", "out/model.eps", "out/model.json" },
                          { "out/out", "model.glb" }, { "outside the range", "not a number" } },
        // Every option the JSON fold takes, together, and the other modes' options, which lose
        // to the fold.
        FoldCase { "everyOptionTogether",
            { QStringLiteral("--layout=") + kPizzaJson, kOutRelative,
                QStringLiteral("--thickness=0.5"),
                QStringLiteral("--side-image=") + kPackage + QStringLiteral("/front-rgb.png"),
                QStringLiteral("--back"), QStringLiteral("--engine=V4"),
                QStringLiteral("--install-plugins=plan"), QStringLiteral("--uninstall-plugins"),
                QStringLiteral("--crashdump=") },
            0,
            { "  - thickness: 0.5 mm", "  - side image: ", "front-rgb.png",
                "  - backside image: yes", "  - engine: V4",
                "Saving file '{cwd}/out/model.glb'..." },
            { "out/model.glb", "out/model.eps", "out/model.json" }, {} },
        // A thickness the board cannot take, or one that is no number, is refused before the
        // layout is read.
        FoldCase { "thicknessBelowItsRange",
            { QStringLiteral("--layout=") + kPizzaJson, kOutRelative,
                QStringLiteral("--thickness=-5") },
            2, { "Thickness -5 mm is outside the range a board takes: 0 to 100 mm.\n", "Usage:" },
            {}, { "out" }, { "Reading layout...", "Quorvel 3.4.4, running on " } },
        FoldCase { "thicknessAboveItsRange",
            { QStringLiteral("--layout=") + kPizzaJson, kOutRelative,
                QStringLiteral("--thickness=1e9") },
            2, { "Thickness 1e9 mm is outside the range a board takes: 0 to 100 mm.\n", "Usage:" },
            {}, { "out" }, { "Reading layout..." } },
        FoldCase { "thicknessWithADecimalComma",
            { QStringLiteral("--layout=") + kPizzaJson, kOutRelative,
                QStringLiteral("--thickness=1,5") },
            2,
            { "Thickness '1,5' is not a number: give the board's thickness in mm, such as "
              "--thickness=1.5.\n",
                "Usage:" },
            {}, { "out" }, { "Reading layout..." } },
        FoldCase { "thicknessOfLetters",
            { QStringLiteral("--svg=") + kPizzaSvg, kOutRelative,
                QStringLiteral("--thickness=abc") },
            2, { "Thickness 'abc' is not a number: give the board's thickness in mm", "Usage:" },
            {}, { "out" }, { "  - SVG file: " } },
        FoldCase { "thicknessNan",
            { QStringLiteral("--layout=") + kPizzaJson, kOutRelative,
                QStringLiteral("--thickness=nan") },
            2, { "Thickness 'nan' is not a number: give the board's thickness in mm", "Usage:" },
            {}, { "out" }, { "Reading layout..." } },
        FoldCase { "svgFile",
            { QStringLiteral("--svg=") + kPizzaSvg, QStringLiteral("--output=svg/box.glb"),
                QStringLiteral("--engine=4") },
            0,
            { "Generation parameters:", "  - SVG file: ", "pizza-box.svg",
                "  - SVG folder: ", "/tests/data/app/batch", "  - output: svg/box.glb",
                "  - thickness: 0 mm", "  - side image: ", "  - engine: V4", "Exporting...",
                "Saving file '{cwd}/svg/box.glb'...", "  - done" },
            { "svg/box.glb" }, { "svg/box.eps", "svg/box.json", "svg/svg" }, { "not a number" } },
        FoldCase { "filePackage",
            { QStringLiteral("--svg=") + kPackage + QStringLiteral("/layout.svg"),
                QStringLiteral("--output={cwd}/package.glb") },
            0,
            { "  - SVG folder: ", "/tests/data/app/batch/package",
                "Saving file '{cwd}/package.glb'..." },
            { "package.glb" }, {} },
        FoldCase { "jsonWithOneProblem",
            { QStringLiteral("--layout=" QV_TEST_DATA "/fold/curved-cut.json"), kOutRelative }, 1,
            { "Error folding shape, 1 problem found:\n - 1: No crease lines found\n",
                "Exporting...", "Saving file '{cwd}/out/model.json'..." },
            { "out/model.glb", "out/model.eps", "out/model.json" }, {} },
        FoldCase { "jsonWithTwoProblems",
            { QStringLiteral("--layout=" QV_TEST_DATA "/fold/open-outline.json"), kOutRelative }, 1,
            { "Error folding shape, 2 problems found:\n - 1: No crease lines found\n"
              " - 2: Can't find main outline" },
            { "out/model.glb", "out/model.eps", "out/model.json" }, {} },
        FoldCase { "engineV1OpenOutline",
            { QStringLiteral("--layout=" QV_TEST_DATA "/fold/open-outline.json"), kOutRelative,
                QStringLiteral("--engine=V1") },
            1,
            { "  - engine: V1", "Error folding shape, 1 problem found:\n - 1: Path is not closed\n",
                "Saving file '{cwd}/out/model.glb'..." },
            { "out/model.glb", "out/model.eps", "out/model.json" }, {} },
        FoldCase { "engineV1TwoShapes",
            { QStringLiteral("--layout=" QV_TEST_DATA "/fold/two-shapes.json"), kOutRelative,
                QStringLiteral("--engine=1") },
            1, { "Error folding shape, 1 problem found:\n - 1: Outside hole or cut\n" },
            { "out/model.glb", "out/model.json" }, {} },
        FoldCase { "engineV2OpenOutline",
            { QStringLiteral("--layout=" QV_TEST_DATA "/fold/open-outline.json"), kOutRelative,
                QStringLiteral("--engine=v2") },
            1,
            { "  - engine: V2",
                "Error folding shape, 3 problems found:\n - 1: No crease lines found\n"
                " - 2: Path is not closed\n - 3: Triangulation failed\n" },
            { "out/model.glb", "out/model.eps", "out/model.json" }, {} },
        FoldCase { "engineV3TwoShapes",
            { QStringLiteral("--layout=" QV_TEST_DATA "/fold/two-shapes.json"), kOutRelative,
                QStringLiteral("--engine=v3") },
            1,
            { "  - engine: V3",
                "Error folding shape, 2 problems found:\n - 1: No crease lines found\n"
                " - 2: Outside hole or cut\n" },
            { "out/model.glb", "out/model.json" }, {} },
        FoldCase { "svgWithProblems",
            { QStringLiteral("--svg=" QV_TEST_DATA "/app/dieline/svg/illustrator.svg"),
                kOutRelative },
            1, { "problems found:", "Saving file '{cwd}/out/model.glb'..." }, { "out/model.glb" },
            {} },
        FoldCase { "layoutWithoutOutput", { QStringLiteral("--layout=") + kPizzaJson }, 1,
            { "'layout' and 'output' parameters must be specified\n" }, {}, {} },
        FoldCase { "emptyLayoutValue", { QStringLiteral("--layout"), kOutRelative }, 1,
            { "Layout file '' does not exist.\n" }, {}, { "out" } },
        FoldCase { "svgWithoutOutput", { QStringLiteral("--svg=") + kPizzaSvg }, 1,
            { "'svg' and 'output' parameters must be specified\n" }, {}, {} },
        FoldCase { "missingLayout", { QStringLiteral("--layout=none.json"), kOutRelative }, 1,
            { "Layout file 'none.json' does not exist.\n" }, {}, { "out" } },
        FoldCase { "missingSvg", { QStringLiteral("--svg=none.svg"), kOutRelative }, 1,
            { "SVG file 'none.svg' does not exist.\n" }, {}, { "out" } },
        FoldCase { "missingSideImage",
            { QStringLiteral("--layout=") + kPizzaJson, kOutRelative,
                QStringLiteral("--side-image={cwd}/none.png") },
            1, { "Side image '{cwd}/none.png' does not exist.\n" }, {}, { "out" } },
        FoldCase { "unknownFormat",
            { QStringLiteral("--layout=") + kPizzaJson, QStringLiteral("--output=out/model.xyz") },
            1,
            { "The output 'out/model.xyz' ends in '.xyz', which picks no model format: end its "
              "name in .glb, .dae, .obj, .html, .u3d or .pdf. Nothing was written.\n" },
            {}, { "out/model.eps", "out/model.json", "out" }, { "Reading layout...", "Usage:" } },
        FoldCase { "noExtension",
            { QStringLiteral("--svg=") + kPizzaSvg, QStringLiteral("--output=out/model") }, 1,
            { "The output 'out/model' has no extension to pick the model's format by: end its "
              "name in .glb, .dae, .obj, .html, .u3d or .pdf. Nothing was written.\n" },
            {}, { "out" }, { "Usage:" } },
        FoldCase { "layoutNotALayout", { QStringLiteral("--layout=") + kPizzaSvg, kOutRelative }, 1,
            { "Can't parse layout file, make sure it is of a right format: JSON syntax error at "
              "offset " },
            {}, { "out" } },
        FoldCase { "layoutWithoutCanvas",
            { QStringLiteral("--layout=" QV_TEST_DATA "/app/batch/no-canvas.json"), kOutRelative },
            1,
            { "Can't parse layout file, make sure it is of a right format: missing member "
              "\"canvas\"\n" },
            {}, { "out" } },
        FoldCase { "unwritableFolder",
            { QStringLiteral("--layout=") + kPizzaJson, QStringLiteral("--output=blocker/m.glb") },
            1, { "Exporting...", "Can't create the folder '{cwd}/blocker': " }, {}, {} }),
    [](const ::testing::TestParamInfo<FoldCase> &row) { return std::string(row.param.name); });

// Share of the picture's pixels that differ clearly from the background picture's.
double shareUnlike(const QImage &picture, const QImage &background)
{
    // Both pictures are brought to one pixel format, so that a page saved with an alpha channel
    // and one without are compared by colour alone.
    const QImage a = picture.convertToFormat(QImage::Format_RGB32);
    const QImage b = background.convertToFormat(QImage::Format_RGB32);
    // Pictures that failed to load or differ in size give 0, which falls below the callers' lower
    // bound and fails the test. Leaving here also keeps pixel() within the second picture and the
    // division away from a zero area.
    if (a.isNull() || a.size() != b.size())
        return 0.0;
    // A pixel counts when its distance is above 24; exactly 24 is still taken for background.
    // Lowering the threshold would let faint differences between two renderings add to the model's
    // share.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            differing += qv::test::colourDistance(a.pixel(x, y), b.pixel(x, y)) > 24 ? 1 : 0;
    }
    // Gives a fraction between 0 and 1. In a 10 x 10 picture with 15 differing pixels it is 0.15,
    // which does not pass the callers' test for more than 0.15.
    return double(differing) / double(a.width() * a.height());
}

// The batch fold frames the folded model as the window frames a newly folded dieline: the small
// tuck-end box fills a fair part of the web page and of the picture a PDF viewer without 3D
// shows, where a new project's camera, 75 cm away, left it about 1 % of either.
TEST(BatchFoldFraming, theFoldedModelFillsTheWebPageAndThePdfPicture)
{
    // Lies among the test artifacts instead of the folder freshFolder gives, and is emptied before
    // the run but not after it, so that the pages and pictures of the last run stay there to be
    // looked at.
    const QDir folder(QStringLiteral(QV_TEST_ARTIFACTS "/batch-framing"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder.path());
    for (const char *suffix : { "html", "pdf" }) {
        const sFoldRun run
            = runFold({ QStringLiteral("--layout=" QV_TEST_DATA "/fold/tuck-end-box.json"),
                          QStringLiteral("--output=tuck-end-box.") + suffix },
                folder.path());
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    }

    const QString prefix = folder.filePath(QStringLiteral("tuck-end-box-page"));
    QString output;
    // The script draws the page and leaves two pictures under the prefix, "-model.png" and
    // "-background.png". Its output is kept so that a failure of the tool can be told from a badly
    // framed model.
    ASSERT_EQ(qv::test::runTool(QStringLiteral("node"),
                  { QStringLiteral(QV_TEST_DATA "/../js/page.js"),
                      folder.filePath(QStringLiteral("tuck-end-box.html")), prefix },
                  &output),
        0)
        << output.toStdString();
    const double page = shareUnlike(QImage(prefix + QStringLiteral("-model.png")),
        QImage(prefix + QStringLiteral("-background.png")));

    // The picture fills the page; its background is the 3D view's, as in the page's corner.
    const QString drawn = folder.filePath(QStringLiteral("tuck-end-box-pdf-page"));
    // At 72 dots per inch one pixel is one PDF point. With -singlefile the tool appends just
    // ".png" to the given name and no page number, which is the name read back below.
    ASSERT_EQ(qv::test::runTool(QStringLiteral("pdftoppm"),
                  { QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                      QStringLiteral("-singlefile"),
                      folder.filePath(QStringLiteral("tuck-end-box.pdf")), drawn },
                  &output),
        0)
        << output.toStdString();
    const QImage picture(drawn + QStringLiteral(".png"));
    ASSERT_FALSE(picture.isNull());
    // There is no separate background picture for the PDF, so one is made: a plane of the colour
    // found at pixel (2, 2), two pixels in from the edges. This holds as long as the model does
    // not reach that corner.
    QImage corner(picture.size(), QImage::Format_RGB32);
    corner.fill(picture.pixel(2, 2));
    const double pdf = shareUnlike(picture, corner);

    std::cout << "[framing] the tuck-end box covers " << page * 100.0 << " % of the web page and "
              << pdf * 100.0 << " % of the PDF's picture" << std::endl;
    EXPECT_GT(page, 0.15);
    EXPECT_GT(pdf, 0.15);
}

// A batch fold's log is read by scripts: with another language chosen for the window it stays
// in the program's own English throughout, the exporters' lines too.
TEST(BatchFoldLanguage, theLogStaysEnglishWhateverTheWindowsLanguage)
{
    const QString cwd = freshFolder(QStringLiteral("language"));
    // Stored by this process and read by the one that runFold starts, so the test has a meaning
    // only while both use the same settings.
    app::settings()->set(QStringLiteral("Language"), QStringLiteral("Русский"));
    const sFoldRun run = runFold({ QStringLiteral("--layout=") + kPizzaJson, kOutRelative }, cwd);
    // Removed before the first assertion: a failed ASSERT leaves the test at once, and the
    // language would then stay set for the tests that follow.
    app::settings()->removeValue(QStringLiteral("Language"));
    ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Saving file '")));
    // Letters outside ASCII start at 0x80 and Cyrillic ones at 0x400, so a single translated word
    // is enough to fail. The log also repeats the paths it was given, so the repository and the
    // working folder need ASCII paths for this test.
    for (const QChar c : run.out)
        ASSERT_LT(c.unicode(), 0x80) << run.out.toStdString();
}

// The words of a shell command line: blanks separate them, double quotes keep them together.
QStringList shellWords(const QString &line)
{
    // Quotes are dropped and what touches them stays joined: --layout="a b.json" --back gives the
    // two words --layout=a b.json and --back. Single quotes and backslashes have no special
    // meaning here, so README examples must do without them.
    QStringList words;
    QString word;
    bool quoted = false;
    // Tells an empty quoted word from no word. For "" the word is empty but was begun, so it is
    // kept, while a second blank in a row adds nothing.
    bool inWord = false;
    for (const QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word.append(c);
            inWord = true;
        }
    }
    // The last word has no blank behind it to end it, so it is added here. An unclosed quote ends
    // up here too, with the rest of the line as part of the word.
    if (inWord)
        words.append(word);
    return words;
}

// The README's examples of scripts/run as written, from the repository's root: a fold folds
// and writes its model; a window example names files that are there.
TEST(BatchFoldReadme, theExamplesRunAsWritten)
{
    const QDir root(QStringLiteral(QV_TEST_DATA "/../.."));
    const QString cwd = freshFolder(QStringLiteral("readme"));
    // The repository's folders, but for the examples' own output folder, so that nothing is
    // written into the repository.
    QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.removeAll(QStringLiteral("out"));
    for (const QString &entry : folders)
        ASSERT_TRUE(QFile::link(root.filePath(entry), QDir(cwd).filePath(entry)))
            << entry.toStdString();
    // Counted so that the test can tell a README that passes from one in which no example was
    // recognised.
    int folds = 0;
    int windows = 0;
    bool inShell = false;
    for (const QString &line :
        QString::fromUtf8(aux::readFile(root.filePath(QStringLiteral("README.md"))))
            .split(QLatin1Char('\n'))) {
        // A fence toggles the state, and only one that reads exactly ```sh opens a shell block. A
        // fence met inside a block closes it whatever it says, and the closing fence of a block in
        // another language leaves the state false, because it is not ```sh.
        if (line.startsWith(QLatin1String("```")))
            inShell = !inShell && line == QLatin1String("```sh");
        if (!inShell || !line.startsWith(QLatin1String("scripts/run")))
            continue;
        // Cuts a trailing shell comment off before the words are split. The cut takes the first
        // "#" of the line, even one between quotes, so an example cannot carry that character in a
        // file name.
        QStringList words = shellWords(line.section(QLatin1Char('#'), 0, 0));
        // Drops "scripts/run" itself; the line began with it, so there is a first word to remove.
        words.removeFirst();
        // "[ARGS]" and the like: a line of usage, not an example.
        if (!words.filter(QRegularExpression(QStringLiteral("^\\["))).isEmpty())
            continue;
        SCOPED_TRACE(line.toStdString());
        // The mode has to be the first argument to be seen as a fold here. It is taken off because
        // runFold is given the options without it, as in the other tests.
        if (!words.isEmpty() && words.first() == QLatin1String("--fold")) {
            words.removeFirst();
            const sFoldRun run = runFold(words, cwd);
            EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
            // The nine characters cut off are those of "--output=". The path left is resolved in
            // the working folder, where the example ran, so the check looks at the copy written
            // there and not into the repository.
            const QString output
                = words.filter(QRegularExpression(QStringLiteral("^--output="))).value(0).mid(9);
            EXPECT_GT(QFileInfo(QDir(cwd).filePath(output)).size(), 0) << output.toStdString();
            ++folds;
        } else {
            // Window examples are not started, as they would open the program's window. Their
            // options are passed over, and each remaining word must be a path that exists from the
            // repository's root.
            for (const QString &word : words)
                EXPECT_TRUE(word.startsWith(QLatin1String("--")) || root.exists(word))
                    << word.toStdString();
            ++windows;
        }
    }
    // Exact numbers, so that a changed README layout that hides examples from the loop cannot pass
    // unnoticed. Adding or removing an example in the README means changing them.
    EXPECT_EQ(folds, 2) << "the README's fold examples were not all found";
    EXPECT_EQ(windows, 2) << "the README's window examples were not all found";
}

// Checks the EPS in two ways, as the same bytes the library gives for the parsed layout and as a
// file an independent interpreter accepts, then the size file against the layout's canvas and its
// own box.
TEST(BatchFoldSideFiles, epsIsValidPostScriptAndJsonHoldsCanvasAndBox)
{
    const QString cwd = freshFolder(QStringLiteral("sideFiles"));
    ASSERT_EQ(runFold({ QStringLiteral("--layout=") + kPizzaJson, kOutRelative }, cwd).exitCode, 0);

    const QString eps = QDir(cwd).filePath(QStringLiteral("out/model.eps"));
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    ASSERT_NO_THROW(app::dieline::json::layoutFromJson(aux::readFile(kPizzaJson), drawing.get()));
    // "Cut" and "Crease" are the names used when no spot colours are set, so this comparison needs
    // the CutSpotColor and CreaseSpotColor settings to be absent. The test that sets them removes
    // them again for that reason.
    EXPECT_EQ(aux::readFile(eps), app::dieline::eps::layoutToEps(*drawing, "Cut", "Crease"));
    // A missing Ghostscript is reported as a failure and not skipped, so that a machine without it
    // does not seem to have checked the file.
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty()) {
        ADD_FAILURE() << "Ghostscript (gs) is needed to check the EPS file";
    } else {
        QProcess gs;
        // The nullpage device makes Ghostscript interpret the whole file without drawing a page,
        // so an error in the PostScript shows in its exit code or messages and no picture has to
        // be written.
        gs.start(QStringLiteral("gs"),
            { QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=nullpage"), eps });
        ASSERT_TRUE(gs.waitForFinished(60000));
        // The streamed text is evaluated only when the comparison fails. On success standard error
        // is still unread, so the next line can check that Ghostscript had nothing to say.
        EXPECT_EQ(gs.exitCode(), 0) << gs.readAllStandardError().constData();
        EXPECT_TRUE(gs.readAllStandardError().isEmpty());
    }

    const QJsonObject info = QJsonDocument::fromJson(
        aux::readFile(QDir(cwd).filePath(QStringLiteral("out/model.json"))))
                                 .object();
    // The size file names its companions by bare file name, without a folder, so the three files
    // stay connected when they are moved together.
    EXPECT_EQ(info["model"].toString(), QStringLiteral("model.glb"));
    EXPECT_EQ(info["dieline"].toString(), QStringLiteral("model.eps"));
    EXPECT_DOUBLE_EQ(info["canvas"]["width"].toDouble(), drawing->width);
    EXPECT_DOUBLE_EQ(info["canvas"]["height"].toDouble(), drawing->height);
    const QJsonObject bbox = info["bbox"].toObject();
    // Asserted before the loop because indexing a missing member yields 0 in Qt's JSON classes: a
    // box without corners would otherwise show up as wrong numbers instead of as missing ones.
    ASSERT_TRUE(bbox["min"].isArray() && bbox["max"].isArray());
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(bbox["size"][axis].toDouble(),
            bbox["max"][axis].toDouble() - bbox["min"][axis].toDouble(), 1e-9);
        EXPECT_GT(bbox["size"][axis].toDouble(), 0.0);
    }
    // A 30 cm box folds to about 30 cm across.
    EXPECT_NEAR(bbox["size"][0].toDouble(), 31.0, 2.0);
}

// The earlier engines from the command line: each layout folds without a problem line, the side
// file holds the folded size the layout makes (in cm), and the model passes the glTF validator.
// Sizes, in points, from the drawings: an open L of two panels gains half a thickness on its two
// outer faces; a closed carton is its mid-surface size plus one thickness on every axis.
struct EarlierCase
{
    // Forms the working folder's name and the test's name together with the engine and the
    // thickness, so it must be unique and made of letters and digits.
    const char *name;
    QString layout;
    double sizeX, sizeY, sizeZ; // mid-surface size, points
    // Multiples of the board's thickness, not lengths. A gain of 0.5 at 1 mm adds 0.05 cm to that
    // axis; at zero thickness the gains drop out and the mid-surface size is left.
    double gainX, gainY, gainZ; // thicknesses added on each axis
    bool creases = true; // without, V2 and V3 fold it but warn "No crease lines found"
};

void PrintTo(const EarlierCase &c, std::ostream *out) { *out << c.name; }

class BatchFoldEarlierTest
    : public ::testing::TestWithParam<std::tuple<EarlierCase, double, std::string>>
{
};

// Folds one layout with one engine at one thickness and compares the size file with a size worked
// out by hand, which catches an engine that folds without complaint but to the wrong shape. The
// model then goes through the glTF validator.
TEST_P(BatchFoldEarlierTest, foldsTheLayoutToItsSizeWithAValidModel)
{
    const auto &[c, millimetres, engine] = GetParam();
    const QString name = QString::fromStdString(engine);
    // Engine, case and thickness are all part of the name, for example "v1-tuckEnd-1", so no two
    // combinations of the table share a folder.
    const QString cwd = freshFolder(QStringLiteral("%1-%2-%3").arg(name, c.name).arg(millimetres));
    QStringList arguments { QStringLiteral("--layout=") + c.layout,
        QStringLiteral("--output=model.glb"), QStringLiteral("--engine=") + name };
    // At 0 the option is left out instead of passed as 0, so the thin rows also cover the default
    // thickness.
    if (millimetres > 0)
        arguments.append(QStringLiteral("--thickness=%1").arg(millimetres));
    const sFoldRun run = runFold(arguments, cwd);
    EXPECT_TRUE(run.out.contains(QStringLiteral("  - engine: ") + name.toUpper()));
    // This branch is taken by flatSheet with v2 and v3. The exact text pins the problem to the
    // missing creases: a second problem would change the count in the line and fail the row.
    if (!c.creases && name != QLatin1String("v1")) {
        ASSERT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(
            QStringLiteral("Error folding shape, 1 problem found:\n - 1: No crease lines found\n")))
            << run.out.toStdString();
    } else {
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
        EXPECT_FALSE(run.out.contains(QStringLiteral("Error folding shape")))
            << run.out.toStdString();
    }

    // There are 2.54 cm and 72 points to an inch, which makes about 0.0352778 cm per point. The
    // value is rounded to single precision and widened again; the effect on these sizes is far
    // below the tolerance of 0.005 cm.
    const double cmPerPoint = double(float(2.54 / 72));
    const double thickness = millimetres / 10; // cm
    // A missing file or member gives an empty array through the whole chain instead of an error,
    // which is why the length is asserted before an entry is used.
    const QJsonArray size
        = QJsonDocument::fromJson(aux::readFile(QDir(cwd).filePath(QStringLiteral("model.json"))))
              .object()["bbox"]
              .toObject()["size"]
              .toArray();
    ASSERT_EQ(size.size(), 3);
    // The engines turn an anchored box to face its own way: x and y may come in either order.
    double x = c.sizeX * cmPerPoint + c.gainX * thickness;
    // The gain belongs to its axis and moves with it when the two are swapped. For tuckEnd at 1
    // mm, x is 200 points or 7.056 cm, y is 100 points plus half a thickness or 3.578 cm, and z is
    // 60 points plus half a thickness or 2.167 cm.
    double y = c.sizeY * cmPerPoint + c.gainY * thickness;
    // Swaps when the first measured size does not match x. This cannot hide a wrong size: if
    // neither order fits, the comparisons below still fail, and z is compared without a swap.
    if (std::abs(size[0].toDouble() - x) > 0.005)
        std::swap(x, y);
    EXPECT_NEAR(size[0].toDouble(), x, 0.005);
    EXPECT_NEAR(size[1].toDouble(), y, 0.005);
    EXPECT_NEAR(size[2].toDouble(), c.sizeZ * cmPerPoint + c.gainZ * thickness, 0.005);

    // Starts at -1 so that a validator that did not run cannot be taken for one that succeeded.
    int exitCode = -1;
    const QJsonObject report
        = qv::test::validateGlb(aux::readFile(QDir(cwd).filePath(QStringLiteral("model.glb"))),
            name + QStringLiteral(".glb"), &exitCode);
    // Has to come before the error count: a report without "issues" would read as 0 errors through
    // the JSON defaults, so the count alone does not prove that the model was examined.
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(report["issues"].toObject()["numErrors"].toInt(), 0);
}

// Five layouts, two thicknesses and three engines make 30 tests. The pizza box shows how the sizes
// come about: 2 * (539.515 - 100) is 879.03 points, and the lid, 6 wider on both sides, makes it
// 891.03. The flat sheet's 20 cm are turned into points, to be turned back in the test.
INSTANTIATE_TEST_SUITE_P(Layouts, BatchFoldEarlierTest,
    ::testing::Combine(
        ::testing::Values(EarlierCase { "rectangleCrease",
                              QStringLiteral(QV_TEST_DATA "/fold/rectangle-crease.json"), 100, 100,
                              100, 0.5, 0, 0.5 },
            EarlierCase { "tuckEnd", QStringLiteral(QV_TEST_DATA "/fold/tuck-end.json"), 200, 100,
                60, 0, 0.5, 0.5 },
            EarlierCase { "tuckEndBox", QStringLiteral(QV_TEST_DATA "/fold/tuck-end-box.json"), 60,
                100, 150, 1, 1, 1 },
            // Base 2 * (539.515 - 100), the lid 6 wider on each side, walls 90 high.
            EarlierCase { "pizzaBox", kPizzaJson, 879.03, 891.03, 90, 1, 1, 1 },
            // 20 cm square.
            EarlierCase {
                "flatSheet", kFlatJson, 20 / 2.54 * 72, 20 / 2.54 * 72, 0, 0, 0, 1, false }),
        ::testing::Values(0.0, 1.0), ::testing::Values("v1", "v2", "v3")),
    [](const ::testing::TestParamInfo<std::tuple<EarlierCase, double, std::string>> &row) {
        // Gives names such as "v1tuckEndThin". The thickness is written as a word because a
        // decimal point is not allowed in a GoogleTest name.
        return std::get<2>(row.param) + std::get<0>(row.param).name
            + (std::get<1>(row.param) > 0 ? "Thick" : "Thin");
    });

TEST(BatchFoldSideFiles, flatModelHasASizeButNoMinAndMax)
{
    const QString cwd = freshFolder(QStringLiteral("flat"));
    // The exit code is left aside: the sheet has no creases, and this test is about the size file,
    // which has to be there either way.
    runFold({ QStringLiteral("--layout=") + kFlatJson, QStringLiteral("--output=flat.glb") }, cwd);
    const QJsonObject bbox
        = QJsonDocument::fromJson(aux::readFile(QDir(cwd).filePath(QStringLiteral("flat.json"))))
              .object()["bbox"]
              .toObject();
    EXPECT_FALSE(bbox.contains("min"));
    EXPECT_FALSE(bbox.contains("max"));
    const QJsonArray size = bbox["size"].toArray();
    ASSERT_EQ(size.size(), 3);
    // Compared exactly, without a tolerance: a sheet with no thickness has no height at all, and a
    // small remainder here would mean that the model is not flat.
    EXPECT_EQ(size[2].toDouble(), 0.0);
    EXPECT_GT(size[0].toDouble(), 0.0);
}

// ---------------------------------------------------------------------------------------------
// The fold never writes over a file it reads.

// Copies `from` (a file or a folder's files) to `to` inside `cwd`.
void copyInto(const QString &cwd, const QString &from, const QString &to)
{
    // A folder is copied one level deep, without its subfolders. QFile::copy does not replace an
    // existing file and its result is not looked at, so the target has to be new. With "." as `to`
    // the files land in `cwd` itself.
    const QString target = QDir(cwd).filePath(to);
    if (QFileInfo(from).isDir()) {
        QDir().mkpath(target);
        for (const QString &name : QDir(from).entryList(QDir::Files))
            QFile::copy(QDir(from).filePath(name), QDir(target).filePath(name));
    } else {
        // Creates the parent folder first, since QFile::copy does not: "data/box.json" in an empty
        // working folder needs "data" to be there.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(from, target);
    }
}

// Both names are taken relative to `cwd` and the link is stored with the joined path. The ASSERT
// leaves this helper and not the test that calls it, so a failed link is reported while the test
// runs on.
void link(const QString &cwd, const QString &target, const QString &name)
{
    ASSERT_TRUE(QFile::link(QDir(cwd).filePath(target), QDir(cwd).filePath(name)));
}

struct OverwriteCase
{
    const char *name;
    // Runs after the working folder was emptied and before its files are recorded, so what it puts
    // there belongs to the state that must survive.
    std::function<void(const QString &cwd)> prepare;
    std::vector<QString> arguments; // run in the working folder
    const char *target; // as named in the message, relative to the working folder
    const char *input; // as given on the command line; package files with their folder
};

void PrintTo(const OverwriteCase &c, std::ostream *out) { *out << c.name; }

class BatchFoldOverwriteTest : public ::testing::TestWithParam<OverwriteCase>
{
};

// Every file under `folder` (through linked files, not into linked folders) with its bytes.
std::map<QString, QByteArray> filesUnder(const QString &folder)
{
    // Keys are paths relative to the folder and the map is sorted, so two snapshots compare equal
    // exactly when the same names hold the same bytes; one comparison finds changed, added and
    // removed files.
    std::map<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = aux::readFile(path);
    }
    return files;
}

// The refusal must come before the work: the log may not show the export and the snapshot taken
// before the run must equal the one after it. The message is matched with both paths, which shows
// that the right pair of files was recognised.
TEST_P(BatchFoldOverwriteTest, isRefusedBeforeFoldingAndLeavesEveryFileAsItWas)
{
    const OverwriteCase &c = GetParam();
    const QString cwd = freshFolder(QStringLiteral("overwrite-") + QString::fromLatin1(c.name));
    c.prepare(cwd);
    const auto before = filesUnder(cwd);

    const sFoldRun run = runFold(QStringList(c.arguments.begin(), c.arguments.end()), cwd);

    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    // The output is named by the path the user chose and the input by its own, so the two differ
    // where a link is involved: linked/front-rgb.png against {cwd}/package/front-rgb.png. The
    // three texts are filled in with one arg() call, so a percent sign in a path is not taken for
    // a placeholder.
    const QString message
        = QStringLiteral("The output file '%1/%2' would overwrite the input file '%3'. Nothing "
                         "was written; choose another output name or folder.")
              .arg(cwd, QString::fromUtf8(c.target),
                  QString::fromUtf8(c.input).replace(QStringLiteral("{cwd}"), cwd));
    EXPECT_TRUE(run.out.contains(message)) << message.toStdString() << "\n"
                                           << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Exporting..."))) << "refused before folding";
    EXPECT_EQ(filesUnder(cwd), before);
}

// A model whose name fits the file system while its side file "….json", one byte longer, does
// not: the side files' names are cut short to fit, the suffix kept, and the earlier dieline of
// the name, no file of this model's, stays as it was. Folded again, the model writes over its
// own side files. One byte shorter, every name is the model's stem and its suffix.
TEST(BatchFoldLongNames, sideFilesOfAModelAtTheNameLimitAreCutShortToFit)
{
    for (const bool cyrillic : { false, true }) {
        SCOPED_TRACE(cyrillic ? "cyrillic" : "latin");
        const QString cwd = freshFolder(
            cyrillic ? QStringLiteral("long-cyrillic") : QStringLiteral("long-latin"));
        // File systems commonly allow 255 bytes in a name, and ".json" is one byte longer than
        // ".glb", so this model fits while its size file would need 256. Cyrillic letters take two
        // bytes in UTF-8, which makes the cutting respect letters and not just bytes.
        const QString model = qv::test::nameOfBytes(255, QStringLiteral(".glb"), cyrillic);
        // chopped(4) removes ".glb". The new name is again 255 bytes long, so it fits as it is and
        // is taken, which forces the fold to find another for its dieline.
        const QString oldDieline = model.chopped(4) + QStringLiteral(".eps");
        qv::test::writeAll(QDir(cwd).filePath(model), "old model");
        qv::test::writeAll(QDir(cwd).filePath(oldDieline), "old picture");

        QStringList names;
        for (int round = 0; round < 2; ++round) {
            // Thicker the second time: a size of other bytes.
            const sFoldRun run
                = runFold({ QStringLiteral("--layout=") + kPizzaJson, "--output=" + model,
                              QStringLiteral("--thickness=%1").arg(round + 1) },
                    cwd);
            EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
            EXPECT_EQ(aux::readFile(QDir(cwd).filePath(oldDieline)), QByteArray("old picture"));
            const QStringList now
                = QDir(cwd).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            // The four are the model, the earlier dieline, the fold's own dieline and its size
            // file. Hidden entries are listed too, so a temporary file left under a dotted name
            // would be counted.
            EXPECT_EQ(now.size(), 4) << now.join(' ').toStdString();
            if (round == 1) {
                EXPECT_EQ(now, names) << "the second fold writes over its own side files";
            }
            names = now;
        }
        // Measured in UTF-8 bytes, because that is what the limit counts: the Cyrillic names have
        // about half as many letters as bytes.
        for (const QString &name : names)
            EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
        const QStringList sizes = QDir(cwd).entryList({ QStringLiteral("*.json") });
        ASSERT_EQ(sizes.size(), 1);
        const QJsonObject size
            = QJsonDocument::fromJson(aux::readFile(QDir(cwd).filePath(sizes[0]))).object();
        EXPECT_EQ(size["model"].toString(), model);
        const QString dieline = size["dieline"].toString();
        // The plain name belongs to the earlier dieline, so the search moves on to "_1". The end
        // is checked and not the whole name, because the stem in front was cut to make room for
        // it.
        EXPECT_TRUE(dieline.endsWith(QStringLiteral("_1.eps"))) << dieline.toStdString();
        EXPECT_TRUE(names.contains(dieline)) << dieline.toStdString();

        // One byte less leaves room for ".json" at exactly 255 bytes, the longest name that needs
        // no cutting. Together with the 255-byte model this covers both sides of the limit.
        const QString fits = qv::test::nameOfBytes(254, QStringLiteral(".glb"), cyrillic);
        const sFoldRun written
            = runFold({ QStringLiteral("--layout=") + kPizzaJson, "--output=" + fits }, cwd);
        EXPECT_EQ(written.exitCode, 0) << written.out.toStdString();
        for (const char *suffix : { ".glb", ".eps", ".json" })
            EXPECT_TRUE(QFileInfo::exists(QDir(cwd).filePath(fits.chopped(4) + suffix))) << suffix;
    }
}

// The first two rows aim the output at the layout itself. The third reaches a picture of the
// package by another path, so comparing the two paths as text would not find the clash.
INSTANTIATE_TEST_SUITE_P(Inputs, BatchFoldOverwriteTest,
    ::testing::Values(
        OverwriteCase { "layoutByOutput",
            [](const QString &cwd) { copyInto(cwd, kPizzaJson, QStringLiteral("box.json")); },
            { QStringLiteral("--layout=box.json"), QStringLiteral("--output=box.json") },
            "box.json", "box.json" },
        OverwriteCase { "svgByOutput",
            [](const QString &cwd) { copyInto(cwd, kPizzaSvg, QStringLiteral("box.svg")); },
            { QStringLiteral("--svg=box.svg"), QStringLiteral("--output=box.svg") }, "box.svg",
            "box.svg" },
        OverwriteCase { "packageImageThroughALinkedFolder",
            [](const QString &cwd) {
                // "linked" points at the folder "package", so linked/front-rgb.png and
                // package/front-rgb.png are one file under two names.
                copyInto(cwd, kPackage, QStringLiteral("package"));
                link(cwd, QStringLiteral("package"), QStringLiteral("linked"));
            },
            { QStringLiteral("--svg=package/layout.svg"),
                QStringLiteral("--output=linked/front-rgb.png") },
            "linked/front-rgb.png", "{cwd}/package/front-rgb.png" }),
    [](const ::testing::TestParamInfo<OverwriteCase> &row) { return std::string(row.param.name); });

// A side file proposed under the name of a file the fold reads (the layout, also through a
// link) takes the next free name, and the input stays as it was.
struct BesideInputCase
{
    const char *name;
    std::function<void(const QString &cwd)> prepare;
    std::vector<QString> arguments; // run in the working folder
    const char *model; // the model's file name
    const char *sizeFile; // the size file written, relative to the working folder
};

void PrintTo(const BesideInputCase &c, std::ostream *out) { *out << c.name; }

class BatchFoldBesideInputTest : public ::testing::TestWithParam<BesideInputCase>
{
};

// Unlike a model aimed at an input, which is refused, a side file in the way of one gives up its
// name and the fold succeeds. The loop therefore looks for each earlier file with its old bytes
// and lets new ones appear beside them.
TEST_P(BatchFoldBesideInputTest, takesTheNextNameAndLeavesTheInputAsItWas)
{
    const BesideInputCase &c = GetParam();
    const QString cwd = freshFolder(QStringLiteral("beside-") + QString::fromLatin1(c.name));
    c.prepare(cwd);
    const auto before = filesUnder(cwd);

    const sFoldRun run = runFold(QStringList(c.arguments.begin(), c.arguments.end()), cwd);

    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const auto after = filesUnder(cwd);
    for (const auto &[name, bytes] : before)
        EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name.toStdString();
    const QString sizeFile = QDir(cwd).filePath(QString::fromUtf8(c.sizeFile));
    EXPECT_TRUE(run.out.contains(QStringLiteral("Saving file '%1'...").arg(sizeFile)))
        << run.out.toStdString();
    // Reading the model's name back proves that the renamed file is the fold's size file and still
    // names the model as the user did, without the "_1".
    EXPECT_EQ(QJsonDocument::fromJson(qv::test::readAll(sizeFile)).object()["model"].toString(),
        QString::fromUtf8(c.model));
}

INSTANTIATE_TEST_SUITE_P(Inputs, BatchFoldBesideInputTest,
    ::testing::Values(
        BesideInputCase { "layout",
            [](const QString &cwd) { copyInto(cwd, kPizzaJson, QStringLiteral("box.json")); },
            { QStringLiteral("--layout=box.json"), QStringLiteral("--output=box.glb") }, "box.glb",
            "box_1.json" },
        BesideInputCase { "layoutThroughALinkedFolder",
            [](const QString &cwd) {
                // "out" is a link to "data", so the size file's first choice, out/box.json, is the
                // layout itself.
                copyInto(cwd, kPizzaJson, QStringLiteral("data/box.json"));
                link(cwd, QStringLiteral("data"), QStringLiteral("out"));
            },
            { QStringLiteral("--layout=data/box.json"), QStringLiteral("--output=out/box.glb") },
            "box.glb", "out/box_1.json" },
        BesideInputCase { "aLinkToTheLayout",
            [](const QString &cwd) {
                // Here the file is linked and not its folder: model.json leads to data/box.json,
                // and writing to it would change the layout. The name counts as taken and the size
                // goes to model_1.json.
                copyInto(cwd, kPizzaJson, QStringLiteral("data/box.json"));
                link(cwd, QStringLiteral("data/box.json"), QStringLiteral("model.json"));
            },
            { QStringLiteral("--layout=data/box.json"), QStringLiteral("--output=model.glb") },
            "model.glb", "model_1.json" }),
    [](const ::testing::TestParamInfo<BesideInputCase> &row) {
        return std::string(row.param.name);
    });

// ---------------------------------------------------------------------------------------------
// The fold's dieline and size are side files of its model: a fold beside another model never
// changes that model's files, and a fold over its own model writes over its own.

const QString kTuckJson = QStringLiteral(QV_TEST_DATA "/fold/tuck-end-box.json");

// The fold's size files in `folder` by the model each names: their names, and the dieline each
// names.
struct sSizeFile
{
    QString name;
    QString dieline;
    QJsonObject canvas;
};
// Files are grouped by the "model" they name. A layout or a user's notes have no such member, or
// are no JSON at all, and fall under the empty name, so they do not mix with the size files of a
// real model.
std::map<QString, std::vector<sSizeFile>> sizeFilesIn(const QString &folder)
{
    std::map<QString, std::vector<sSizeFile>> byModel;
    for (const QString &name : QDir(folder).entryList({ QStringLiteral("*.json") }, QDir::Files)) {
        const QJsonObject size
            = QJsonDocument::fromJson(qv::test::readAll(QDir(folder).filePath(name))).object();
        // A list per model and not a single entry, so that a second size file for the same model
        // shows up as a count of two instead of replacing the first.
        byModel[size["model"].toString()].push_back(
            { name, size["dieline"].toString(), size["canvas"].toObject() });
    }
    return byModel;
}

// The dieline and canvas a fold of `layout` writes.
QByteArray dielineOf(const QString &layout)
{
    // Computes the expected bytes from the layout instead of reading them from an earlier fold.
    // "Cut" and "Crease" hold while the spot colour settings are absent.
    quorvel::DieDrawing drawing;
    app::dieline::json::layoutFromJson(qv::test::readAll(layout), &drawing);
    return app::dieline::eps::layoutToEps(drawing, "Cut", "Crease");
}
QJsonObject canvasOf(const QString &layout)
{
    return QJsonDocument::fromJson(qv::test::readAll(layout)).object()["canvas"].toObject();
}

// The one size file of `model` in `folder` names it and a dieline of `layout`'s drawing, holds
// the layout's canvas, and the fold's output `out` named both as it saved them.
void expectOwnSideFiles(
    const QString &folder, const QString &model, const QString &layout, const QString &out)
{
    SCOPED_TRACE(model.toStdString());
    const auto sizes = sizeFilesIn(folder);
    // Asserted before at(), which throws for a name that is not there. Like other ASSERTs in a
    // helper, it ends this function and not the calling test.
    ASSERT_EQ(sizes.count(model), 1u) << out.toStdString();
    ASSERT_EQ(sizes.at(model).size(), 1u) << "one size file per model";
    const sSizeFile &size = sizes.at(model).front();
    EXPECT_EQ(size.canvas, canvasOf(layout));
    // Compared as a truth value so that a mismatch prints the file's name and not two whole EPS
    // files.
    EXPECT_TRUE(qv::test::readAll(QDir(folder).filePath(size.dieline)) == dielineOf(layout))
        << size.dieline.toStdString() << " is not the layout's dieline";
    for (const QString &name : { size.name, size.dieline }) {
        EXPECT_TRUE(
            out.contains(QStringLiteral("Saving file '%1'...").arg(QDir(folder).filePath(name))))
            << name.toStdString() << "\n"
            << out.toStdString();
    }
}

// Two models with one stem, whose side files would therefore have the same names, written one
// after the other from different layouts.
struct ClashCase
{
    const char *first; // the model folded first, from `firstLayout`
    // "pizza" means the pizza box; any other text means the tuck-end box, as layoutNamed decides.
    // The second model always gets the layout this one does not name.
    const char *firstLayout;
    const char *second; // then this one, beside it, from the other layout
};

void PrintTo(const ClashCase &c, std::ostream *out) { *out << c.first << " " << c.second; }

class BatchFoldClashTest : public ::testing::TestWithParam<ClashCase>
{
};

const QString &layoutNamed(const char *name)
{
    return QByteArray(name) == "pizza" ? kPizzaJson : kTuckJson;
}

// Three folds into one folder: the first model, a second beside it, then the first again with a
// thicker board. After each later fold the files that belong to the other model must be byte for
// byte as before, and the repeated fold may not add a name.
TEST_P(BatchFoldClashTest, aFoldBesideAnotherModelKeepsThatModelsFilesByteForByte)
{
    const ClashCase &c = GetParam();
    const QString cwd
        = freshFolder(QStringLiteral("clash-%1-%2")
                          .arg(QString::fromLatin1(c.first), QString::fromLatin1(c.second)));
    const QString out = QDir(cwd).filePath(QStringLiteral("out"));
    const QString firstLayout = layoutNamed(c.firstLayout);
    // Different layouts give different canvases and dielines, so a side file that was overwritten
    // or mixed up with the other model's cannot pass for the right one.
    const QString secondLayout = firstLayout == kPizzaJson ? kTuckJson : kPizzaJson;
    const QString first = QString::fromLatin1(c.first);
    const QString second = QString::fromLatin1(c.second);
    const auto fold = [&](const QString &layout, const QString &model, const char *thickness) {
        return runFold(
            { QStringLiteral("--layout=") + layout, QStringLiteral("--output=out/") + model,
                QStringLiteral("--thickness=") + QLatin1String(thickness) },
            cwd);
    };

    const sFoldRun firstRun = fold(firstLayout, first, "0.5");
    ASSERT_EQ(firstRun.exitCode, 0) << firstRun.out.toStdString();
    const auto firstFiles = filesUnder(out);

    const sFoldRun secondRun = fold(secondLayout, second, "0.5");
    ASSERT_EQ(secondRun.exitCode, 0) << secondRun.out.toStdString();
    auto secondFiles = filesUnder(out);
    for (const auto &[name, bytes] : firstFiles) {
        EXPECT_TRUE(secondFiles.count(name) && secondFiles.at(name) == bytes)
            << "the fold into " << c.second << " changed " << name.toStdString();
    }
    expectOwnSideFiles(out, first, firstLayout, firstRun.out);
    expectOwnSideFiles(out, second, secondLayout, secondRun.out);

    // The first model folded again, thicker: its own side files written over, under their names.
    const sFoldRun again = fold(firstLayout, first, "2");
    ASSERT_EQ(again.exitCode, 0) << again.out.toStdString();
    const auto now = filesUnder(out);
    for (const auto &[name, bytes] : secondFiles) {
        // Files that were there after the first fold are left out, since the repeated fold is
        // meant to rewrite them; what remains are the second model's.
        if (!firstFiles.count(name)) {
            EXPECT_TRUE(now.count(name) && now.at(name) == bytes)
                << "the fold into " << c.first << " again changed " << name.toStdString();
        }
    }
    EXPECT_EQ(now.size(), secondFiles.size()) << "no new names";
    // The size file is looked up by the model it names, as its own name may carry a number. Its
    // bytes must differ between 0.5 mm and 2 mm, which shows that it was written anew and not just
    // left in place.
    const QString firstSize = sizeFilesIn(out).at(first).front().name;
    EXPECT_TRUE(now.at(firstSize) != firstFiles.at(firstSize)) << "the thicker fold's size";
    expectOwnSideFiles(out, first, firstLayout, again.out);
}

// Every format first and second, each in both orders; the pizza box first or second.
INSTANTIATE_TEST_SUITE_P(Formats, BatchFoldClashTest,
    ::testing::Values(ClashCase { "Q.dae", "pizza", "Q.obj" },
        ClashCase { "Q.obj", "tuck", "Q.dae" }, ClashCase { "Q.glb", "pizza", "Q.dae" },
        ClashCase { "Q.dae", "tuck", "Q.glb" }, ClashCase { "Q.obj", "pizza", "Q.html" },
        ClashCase { "Q.html", "tuck", "Q.obj" }, ClashCase { "Q.html", "pizza", "Q.u3d" },
        ClashCase { "Q.u3d", "tuck", "Q.html" }, ClashCase { "Q.u3d", "pizza", "Q.pdf" },
        ClashCase { "Q.pdf", "tuck", "Q.u3d" }, ClashCase { "Q.pdf", "pizza", "Q.glb" },
        ClashCase { "Q.glb", "tuck", "Q.pdf" }),
    [](const ::testing::TestParamInfo<ClashCase> &row) {
        // The first two characters, "Q.", are cut because a dot is not allowed in a test name:
        // Q.dae and Q.obj give "dae_then_obj".
        return QString::fromLatin1("%1_then_%2")
            .arg(QString::fromLatin1(row.param.first).mid(2),
                QString::fromLatin1(row.param.second).mid(2))
            .toStdString();
    });

// Names that differ only in letter case are one name to many disks and viewers: q.glb beside
// Q.glb and the user's own "q.EPS" takes other names, and neither Q.glb's files nor the user's
// change, then or when q.glb is folded again over its own.
TEST(BatchFoldSideFiles, aModelWhoseNameDiffersOnlyInLetterCaseTakesNamesOfItsOwn)
{
    const QString cwd = freshFolder(QStringLiteral("letter-case"));
    ASSERT_EQ(
        runFold({ QStringLiteral("--layout=") + kPizzaJson, QStringLiteral("--output=Q.glb") }, cwd)
            .exitCode,
        0);
    // Differs from q.eps in letter case alone, so the fold has to see it as taken even on a disk
    // that would store both.
    qv::test::writeAll(QDir(cwd).filePath(QStringLiteral("q.EPS")), "the user's drawing");
    const auto before = filesUnder(cwd);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Thicker the second time: a size of other bytes, written over q.glb's own.
        const sFoldRun run
            = runFold({ QStringLiteral("--layout=") + kTuckJson, QStringLiteral("--output=q.glb"),
                          QStringLiteral("--thickness=%1").arg(round + 1) },
                cwd);
        ASSERT_EQ(run.exitCode, 0) << run.out.toStdString();
        const auto now = filesUnder(cwd);
        for (const auto &[name, bytes] : before)
            EXPECT_TRUE(now.at(name) == bytes) << name.toStdString();
        // The same sum holds in both rounds: the first adds three files, and the second, recorded
        // against the same earlier state, must write over them instead of moving on to "_2".
        EXPECT_EQ(now.size(), before.size() + 3) << "q.glb, q_1.eps and q_1.json";
        const sSizeFile size = sizeFilesIn(cwd).at(QStringLiteral("q.glb")).front();
        EXPECT_EQ(size.name, QStringLiteral("q_1.json"));
        EXPECT_EQ(size.dieline, QStringLiteral("q_1.eps"));
        expectOwnSideFiles(cwd, QStringLiteral("q.glb"), kTuckJson, run.out);
    }
}

// A folder where every name the search for the dieline's may try is another file's: the fold
// stops with the reason and exit code 1, and writes nothing.
TEST(BatchFoldSideFiles, noFreeNameForTheDielineStopsTheFoldAndWritesNothing)
{
    const QString cwd = freshFolder(QStringLiteral("no-free-name"));
    qv::test::writeAll(QDir(cwd).filePath(QStringLiteral("Q.eps")), "another");
    // With the plain Q.eps the loop fills exactly kMostNamesTried names: the plain one and the
    // numbers 1 to kMostNamesTried - 1. One fewer would leave a free name and the fold would
    // succeed.
    for (int n = 1; n < toolbox::qt::files::kMostNamesTried; ++n)
        qv::test::writeAll(QDir(cwd).filePath(QStringLiteral("Q_%1.eps").arg(n)), "another");
    const auto before = qv::test::entriesUnder(cwd);

    const sFoldRun run = runFold(
        { QStringLiteral("--layout=") + kPizzaJson, QStringLiteral("--output=Q.glb") }, cwd);

    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(
        QStringLiteral("Can't find a free name for '%1/Q.eps': the first %2 names are all taken.")
            .arg(cwd)
            .arg(toolbox::qt::files::kMostNamesTried)))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Saving file"))) << run.out.toStdString();
    EXPECT_TRUE(qv::test::entriesUnder(cwd) == before) << "a file was written";
}

// Three folds started together into one folder, under names whose side files would be one
// (Q.dae of the pizza box, Q.obj of the tuck-end box, Q.glb of a creased rectangle), beside a
// user's "Q.json": each model ends with a dieline and a size file of its own, and the user's
// file stays.
TEST(BatchFoldSideFiles, foldsStartedTogetherEachKeepTheirOwn)
{
    // layouts[i] belongs to models[i]; both lists and kFolds must keep the same length.
    const QString layouts[]
        = { kPizzaJson, kTuckJson, QStringLiteral(QV_TEST_DATA "/fold/rectangle-crease.json") };
    const QString models[]
        = { QStringLiteral("Q.dae"), QStringLiteral("Q.obj"), QStringLiteral("Q.glb") };
    constexpr int kFolds = 3;
    // How the three processes interleave differs from run to run, so the race is repeated, each
    // time in a folder of its own.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const QString cwd = freshFolder(QStringLiteral("together-%1").arg(round));
        qv::test::writeAll(QDir(cwd).filePath(QStringLiteral("Q.json")), "the user's notes");
        std::unique_ptr<QProcess> folds[kFolds];
        // start() does not wait for the fold to finish, so the three run side by side. Waiting
        // inside this loop would put them in sequence and leave nothing to test.
        for (int i = 0; i < kFolds; ++i) {
            folds[i] = std::make_unique<QProcess>();
            folds[i]->setProcessEnvironment(qv::test::foldEnvironment());
            folds[i]->setWorkingDirectory(cwd);
            folds[i]->setProcessChannelMode(QProcess::MergedChannels);
            folds[i]->start(QStringLiteral(QV_QUORVEL_EXE),
                { QStringLiteral("--fold"), QStringLiteral("--layout=") + layouts[i],
                    QStringLiteral("--output=") + models[i] });
        }
        // Waits for one after the other; the order does not matter, since a process that has
        // finished keeps its output and exit code until they are read. The side files of one model
        // are checked while the others may still be writing, so they must already be final.
        for (int i = 0; i < kFolds; ++i) {
            ASSERT_TRUE(folds[i]->waitForFinished(120000));
            const QString out = QString::fromUtf8(folds[i]->readAll());
            ASSERT_EQ(folds[i]->exitCode(), 0) << out.toStdString();
            expectOwnSideFiles(cwd, models[i], layouts[i], out);
        }
        EXPECT_TRUE(
            qv::test::readAll(QDir(cwd).filePath(QStringLiteral("Q.json"))) == "the user's notes")
            << "the user's Q.json changed";
    }
}

// ---------------------------------------------------------------------------------------------
// A command line the fold cannot take is refused before anything is read or written.

struct RefusalCase
{
    const char *name;
    std::vector<QString> arguments; // run in a working folder holding the folder "models"
    int exitCode;
    const char *reason;
    // In this table the usage text goes with exit code 2, for options that make no sense, and is
    // left out with exit code 1, for an output that cannot be written to.
    bool usage; // the usage text follows the reason
};

void PrintTo(const RefusalCase &c, std::ostream *out) { *out << c.name; }

class BatchFoldRefusalTest : public ::testing::TestWithParam<RefusalCase>
{
};

// Compares the folder's entries before and after, and checks that the log shows neither the
// reading nor the exporting step, so a refusal that comes late fails even if it cleaned up behind
// itself.
TEST_P(BatchFoldRefusalTest, saysWhyAndWritesNothing)
{
    const RefusalCase &c = GetParam();
    const QString cwd = freshFolder(QStringLiteral("refused-") + QString::fromLatin1(c.name));
    // Gives the rows that aim the output at "models" a real folder to hit, with an earlier model
    // in it that must survive.
    aux::writeFile(QDir(cwd).filePath(QStringLiteral("models/earlier.glb")), "earlier model");
    const auto before = qv::test::entriesUnder(cwd);
    QStringList arguments;
    for (const QString &argument : c.arguments)
        arguments.append(QString(argument).replace(QStringLiteral("{cwd}"), cwd));

    const sFoldRun run = runFold(arguments, cwd);

    EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
    const QString reason = QString::fromUtf8(c.reason).replace(QStringLiteral("{cwd}"), cwd);
    EXPECT_TRUE(run.out.contains(reason)) << reason.toStdString() << "\n" << run.out.toStdString();
    EXPECT_EQ(run.out.contains(QStringLiteral("Usage:")), c.usage) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Reading layout..."))) << "refused at once";
    EXPECT_FALSE(run.out.contains(QStringLiteral("Exporting..."))) << "refused before folding";
    EXPECT_EQ(qv::test::entriesUnder(cwd), before);
}

const QString kLayoutOption = QStringLiteral("--layout=") + kPizzaJson;
const QString kOutModel = QStringLiteral("--output=out/model.glb");

// Misspelt or misplaced options are refused by name instead of being ignored, as the user would
// otherwise get a fold without what was asked for. An output that ends in a slash, is ".", or is
// empty counts as a folder, and the message proposes a file name inside it.
INSTANTIATE_TEST_SUITE_P(CommandLines, BatchFoldRefusalTest,
    ::testing::Values(RefusalCase { "engineNamingNone",
                          { kLayoutOption, kOutModel, QStringLiteral("--engine=v9") }, 2,
                          "Unknown engine 'v9': choose v4 (the default), v1, v2 or v3.\n", true },
        RefusalCase { "engineOfAnSvgNamingNone",
            { QStringLiteral("--svg=") + kPizzaSvg, kOutModel, QStringLiteral("--engine=V5") }, 2,
            "Unknown engine 'V5'", true },
        RefusalCase { "emptyEngine", { kLayoutOption, kOutModel, QStringLiteral("--engine") }, 2,
            "Unknown engine ''", true },
        RefusalCase { "misspeltThickness",
            { kLayoutOption, kOutModel, QStringLiteral("--thicknes=3") }, 2,
            "Unknown option '--thicknes'.\n", true },
        // A misspelt source is named as the mistake, not as a missing source.
        RefusalCase { "misspeltLayout", { QStringLiteral("--layuot=") + kPizzaJson, kOutModel }, 2,
            "Unknown option '--layuot'.\n", true },
        RefusalCase { "optionInCapitals", { kLayoutOption, kOutModel, QStringLiteral("--Back") }, 2,
            "Unknown option '--Back'.\n", true },
        // An option the chosen fold would drop unread.
        RefusalCase { "backOfAnSvg",
            { QStringLiteral("--svg=") + kPizzaSvg, kOutModel, QStringLiteral("--back") }, 2,
            "The option '--back' is the JSON layout's: the fold of an SVG file prints its back "
            "from the back-rgb.png beside it.\n",
            true },
        RefusalCase { "layoutAndSvg",
            { kLayoutOption, QStringLiteral("--svg=") + kPizzaSvg, kOutModel }, 2,
            "The options '--layout' and '--svg' each name the dieline to fold: give one of "
            "them.\n",
            true },
        RefusalCase { "outputAnExistingFolder",
            { kLayoutOption, QStringLiteral("--output=models") }, 1,
            "The output 'models' is a folder, not the model file to write: name the file, such "
            "as 'models/model.glb'. Nothing was written.\n",
            false },
        RefusalCase { "outputAnAbsoluteFolder",
            { QStringLiteral("--svg=") + kPizzaSvg, QStringLiteral("--output={cwd}/models") }, 1,
            "The output '{cwd}/models' is a folder", false },
        RefusalCase { "outputANewFolder", { kLayoutOption, QStringLiteral("--output=new/") }, 1,
            "The output 'new/' is a folder, not the model file to write: name the file, such as "
            "'new/model.glb'.",
            false },
        RefusalCase { "outputTheWorkingFolder", { kLayoutOption, QStringLiteral("--output=.") }, 1,
            "The output '.' is a folder", false },
        RefusalCase { "outputEmpty", { kLayoutOption, QStringLiteral("--output=") }, 1,
            "The output '' is a folder, not the model file to write: name the file, such as "
            "'model.glb'.",
            false }),
    [](const ::testing::TestParamInfo<RefusalCase> &row) { return std::string(row.param.name); });

// The side image lies where the OBJ export writes the front's texture, which is known only once
// the model file is already written: the fold fails and the earlier files stay as they were.
TEST(BatchFoldOverwrite, aFoldFailingAfterTheExportKeepsTheEarlierFiles)
{
    const QString cwd = freshFolder(QStringLiteral("failed-export"));
    // The earlier model names the picture, so the new export writes it again under its name.
    aux::writeFile(QDir(cwd).filePath(QStringLiteral("box.obj")), "mtllib box.mtl\n");
    // The material file ties the picture's name to the earlier box.obj. Without it the export
    // would have no reason to treat box-box-Front.png as its own and might pick another name, and
    // there would be no clash.
    aux::writeFile(
        QDir(cwd).filePath(QStringLiteral("box.mtl")), "newmtl a\nmap_Kd box-box-Front.png\n");
    QImage side(16, 64, QImage::Format_RGB32);
    side.fill(Qt::darkRed);
    ASSERT_TRUE(side.save(QDir(cwd).filePath(QStringLiteral("box-box-Front.png"))));
    const auto before = filesUnder(cwd);

    const sFoldRun run
        = runFold({ QStringLiteral("--layout=") + kPizzaJson, QStringLiteral("--output=box.obj"),
                      QStringLiteral("--side-image=%1/box-box-Front.png").arg(cwd) },
            cwd);

    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    const QString message
        = QStringLiteral("The output file '%1/box-box-Front.png' would overwrite the input file "
                         "'%1/box-box-Front.png'.")
              .arg(cwd);
    // The opposite of the refusal known from the command line: here the export must have begun,
    // because the clash can be found no earlier, and yet no file may be reported as saved.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Exporting..."))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(message)) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Saving file"))) << run.out.toStdString();
    EXPECT_EQ(filesUnder(cwd), before) << "no file replaced, none added, no temporary file left";
}

TEST(BatchFoldOverwrite, aFoldRunTwiceReplacesItsOwnOutput)
{
    const QString cwd = freshFolder(QStringLiteral("rerun"));
    copyInto(cwd, kPizzaJson, QStringLiteral("box.json"));
    const QStringList arguments { QStringLiteral("--layout=box.json"),
        QStringLiteral("--output=out/box.glb") };
    ASSERT_EQ(runFold(arguments, cwd).exitCode, 0);
    // The second run finds its own model, dieline and size file and has to replace them. The
    // layout lies outside "out", so out/box.json is the fold's size file and not its input.
    const sFoldRun again = runFold(arguments, cwd);
    EXPECT_EQ(again.exitCode, 0) << again.out.toStdString();
    EXPECT_EQ(
        aux::readFile(QDir(cwd).filePath(QStringLiteral("box.json"))), aux::readFile(kPizzaJson));
}

// ---------------------------------------------------------------------------------------------
// In this process: what the folds build in the application document.

// Each case folds into a new application document, as each run of the command-line program
// does: the document of an earlier case would still hold its elements, and the model file would
// carry them beside this case's own.
class InProcessFoldTest : public ::testing::Test
{
protected:
    // Releasing before the test as well covers tests without this fixture that may have left an
    // instance behind.
    void SetUp() override { AppController::releaseInstance(); }
    void TearDown() override { AppController::releaseInstance(); }
};

using BatchFoldJson = InProcessFoldTest;
using BatchFoldSvg = InProcessFoldTest;

// Returns the newest element, which is the one the last fold added even if the document already
// held others. The list must not be empty, so a fold has to run first; an element of another type
// gives a null pointer.
std::shared_ptr<app::model::QuorvelElement> lastElement()
{
    const auto list = AppController::instance()->document()->model()->elementsList();
    return std::dynamic_pointer_cast<app::model::QuorvelElement>(list->at(list->count() - 1));
}

// Gives a null picture both when there is no image object and when the object holds nothing that
// could be decoded. Tests that need to tell these apart ask the material itself.
QImage imageOf(const app::model::MaterialPtr &material, bool foil = false)
{
    if (!material)
        return QImage();
    const auto object = foil ? material->foilMask() : material->rgbImage();
    return object ? object->get_image() : QImage();
}

// Folds the pizza box to "pizza.glb", from which the element takes its name. Options in `extra`
// replace the defaults of the same key. The folds that go through cleanly return false from run(),
// so do not read the result as success.
bool foldJson(const QVariantMap &extra)
{
    const QString out = freshFolder(QStringLiteral("inProcessJson"));
    QVariantMap options { { "layout", kPizzaJson }, { "output", out + "/pizza.glb" } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        options.insert(it.key(), it.value());
    CommandLineFoldJSON fold;
    fold.setParams(options, {});
    return fold.run();
}

TEST_F(BatchFoldJson, buildsTheElementFromTheOptions)
{
    // Only the engine choice matters here, not whether that engine folds the box cleanly.
    foldJson({ { "thickness", "1.5" }, { "back", "no" }, { "engine", "v3" } });
    const auto element = lastElement();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->get_name(), QStringLiteral("pizza"));
    EXPECT_DOUBLE_EQ(
        double(element->get_thickness().valueIn(toolbox::physical::units::Centimeters)), 0.15);
    EXPECT_EQ(element->get_engine(), quorvel::V3);
    EXPECT_TRUE(element->get_sideResourceName().isEmpty());
    // The option was passed as "no" and the back is still printed: being there is what counts, not
    // its value.
    EXPECT_TRUE(element->get_backside());

    auto drawing = std::make_shared<quorvel::DieDrawing>();
    ASSERT_NO_THROW(app::dieline::json::layoutFromJson(aux::readFile(kPizzaJson), drawing.get()));
    const QImage front = imageOf(element->materialFront());
    // The picture has two pixels per point, rounded to the nearest whole number by adding 0.5 and
    // taking the floor: a width of 100.3 points gives 201.1 and so 201 pixels.
    EXPECT_EQ(front.width(), int(std::floor(drawing->width * 2 + 0.5)));
    EXPECT_EQ(front.height(), int(std::floor(drawing->height * 2 + 0.5)));
    // The back is the front mirrored left to right, as the same sheet looks when it is turned
    // over.
    EXPECT_EQ(imageOf(element->materialBack()), front.mirrored(true, false));
}

// The model file's artwork is the dieline's own drawing, pixel for pixel, on both sides: the
// PNG it was stored as decodes to the picture drawn.
TEST_F(BatchFoldJson, theModelsArtworkIsTheDielinesDrawing)
{
    foldJson({ { "back", "yes" } });
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    ASSERT_NO_THROW(app::dieline::json::layoutFromJson(aux::readFile(kPizzaJson), drawing.get()));
    const QSize size = imageOf(lastElement()->materialFront()).size();
    // Only the size comes from the element; the pixels are drawn again from the layout, so the
    // comparison does not check the stored picture against itself.
    const QImage front = aux::dielineThumbnail(drawing, size, false, QImage::Format_Grayscale8);

    tinygltf::Model model;
    std::string error;
    const QString glb
        = QDir(qv::test::privateRoot()).filePath(QStringLiteral("batch/inProcessJson/pizza.glb"));
    ASSERT_TRUE(qv::test::loadGlb(aux::readFile(glb), &model, &error)) << error;
    std::vector<QImage> pictures;
    // tinygltf is built here without its image decoder, so the PNG bytes are cut out of the buffer
    // by offset and length and decoded by Qt. The at() calls throw for an image that has no buffer
    // view, whose index is -1, instead of reading outside the list.
    for (const tinygltf::Image &image : model.images) {
        const tinygltf::BufferView &view = model.bufferViews.at(size_t(image.bufferView));
        const auto &data = model.buffers.at(size_t(view.buffer)).data;
        pictures.push_back(
            QImage::fromData(data.data() + view.byteOffset, int(view.byteLength), "PNG"));
    }
    ASSERT_EQ(pictures.size(), 2u);
    // Counting makes the order of the images irrelevant. Exactly one match for each also proves
    // that front and back are different pictures, since equal ones would count two.
    for (const QImage &expected : { front, front.mirrored(true, false) }) {
        EXPECT_EQ(std::count(pictures.begin(), pictures.end(), expected), 1);
    }
}

TEST_F(BatchFoldJson, withoutOptionsThicknessIsZeroAndThereIsNoBack)
{
    EXPECT_FALSE(foldJson({}));
    const auto element = lastElement();
    EXPECT_DOUBLE_EQ(
        double(element->get_thickness().valueIn(toolbox::physical::units::Centimeters)), 0.0);
    EXPECT_EQ(element->get_engine(), quorvel::V4);
    EXPECT_FALSE(element->get_backside());
    EXPECT_TRUE(imageOf(element->materialBack()).isNull());
    EXPECT_FALSE(imageOf(element->materialFront()).isNull());
}

TEST_F(BatchFoldJson, engineNamesAndTable)
{
    // An engine is accepted as a bare digit from 1 to 4 or with a "v" of either case in front. The
    // text is not trimmed, so " V4" names no engine, and neither does an empty one.
    const std::pair<const char *, std::optional<quorvel::QuorvelVersion>> table[]
        = { { "1", quorvel::V1 }, { "v2", quorvel::V2 }, { "3", quorvel::V3 },
              { "V3", quorvel::V3 }, { "v3", quorvel::V3 }, { "V4", quorvel::V4 },
              { "V9", std::nullopt }, { "5", std::nullopt }, { "0", std::nullopt },
              { " V4", std::nullopt }, { "", std::nullopt } };
    for (const auto &[text, engine] : table)
        EXPECT_EQ(CommandLineFold::engineFromText(QString::fromLatin1(text)), engine) << text;
    EXPECT_EQ(CommandLineFold::engineName(quorvel::V1), QStringLiteral("V1"));
    EXPECT_EQ(CommandLineFold::engineName(quorvel::V4), QStringLiteral("V4"));
    // A value outside the known versions gets a placeholder instead of an empty name or a failure.
    EXPECT_EQ(CommandLineFold::engineName(quorvel::QuorvelVersion(7)), QStringLiteral("???"));
}

TEST_F(BatchFoldJson, epsUsesTheSpotColourSettings)
{
    // Blanks around a name are trimmed, giving "Knife", and a name of nothing but blanks falls
    // back to the default, giving "Crease" in the comparison below.
    app::settings()->set(QStringLiteral("CutSpotColor"), QStringLiteral("  Knife "));
    app::settings()->set(QStringLiteral("CreaseSpotColor"), QStringLiteral("   "));
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    ASSERT_NO_THROW(app::dieline::json::layoutFromJson(aux::readFile(kPizzaJson), drawing.get()));
    auto eps = CommandLineFold::writeEps(drawing);
    // The colours were read at the call, not later on the writing thread.
    app::settings()->removeValue(QStringLiteral("CutSpotColor"));
    app::settings()->removeValue(QStringLiteral("CreaseSpotColor"));
    // get() waits for the EPS to be written, so this line runs after the settings are gone and
    // would show the default name for both colours had they been read late.
    EXPECT_EQ(eps.get(), app::dieline::eps::layoutToEps(*drawing, "Knife", "Crease"));
}

// The files put beside layout.svg and what the element must make of them. There is no column for
// the back's foil tint because the test expects white for it in each row.
struct SvgCase
{
    const char *name;
    std::vector<const char *> files; // copied from the package fixture next to layout.svg
    const char *params; // text of params.json, or null for none
    // Follows the presence of back-rgb.png: in this table only wholePackage copies it and expects
    // a back.
    bool backside;
    bool frontImage, frontFoil, backImage, backFoil;
    QRgb frontTint, frontFoilTint, backTint;
};

void PrintTo(const SvgCase &c, std::ostream *out) { *out << c.name; }

class BatchFoldSvgTest : public InProcessFoldTest, public ::testing::WithParamInterface<SvgCase>
{
};

TEST_P(BatchFoldSvgTest, takesArtworkAndTintsFromTheSvgFolder)
{
    const SvgCase &c = GetParam();
    const QString folder = freshFolder(QStringLiteral("svg-") + QString::fromLatin1(c.name));
    QFile::copy(kPackage + QStringLiteral("/layout.svg"), folder + QStringLiteral("/layout.svg"));
    for (const char *file : c.files)
        QFile::copy(kPackage + QLatin1Char('/') + QString::fromLatin1(file),
            folder + QLatin1Char('/') + QString::fromLatin1(file));
    // Written after the fixture files were copied, so a row should not both list params.json and
    // give a text of its own.
    if (c.params)
        aux::writeFile(folder + QStringLiteral("/params.json"), c.params);

    CommandLineFoldSVG fold;
    fold.setParams({ { "svg", folder + QStringLiteral("/layout.svg") },
                       { "output", folder + QStringLiteral("/out/model.glb") } },
        {});
    EXPECT_FALSE(fold.run());
    // The fold of an SVG file writes the model alone, without the dieline and size file that the
    // fold of a JSON layout puts beside it.
    EXPECT_EQ(QDir(folder + QStringLiteral("/out")).entryList(QDir::Files),
        QStringList { QStringLiteral("model.glb") });

    const auto element = lastElement();
    ASSERT_TRUE(element->materialFront() && element->materialBack());
    EXPECT_EQ(element->get_name(), QStringLiteral("model"));
    EXPECT_EQ(element->get_backside(), c.backside);
    EXPECT_EQ(!imageOf(element->materialFront()).isNull(), c.frontImage);
    EXPECT_EQ(!imageOf(element->materialFront(), true).isNull(), c.frontFoil);
    EXPECT_EQ(!imageOf(element->materialBack()).isNull(), c.backImage);
    EXPECT_EQ(!imageOf(element->materialBack(), true).isNull(), c.backFoil);
    EXPECT_EQ(element->materialFront()->get_rgbTint().rgba(), c.frontTint);
    EXPECT_EQ(element->materialFront()->get_foilTint().rgba(), c.frontFoilTint);
    EXPECT_EQ(element->materialBack()->get_rgbTint().rgba(), c.backTint);
    EXPECT_EQ(element->materialBack()->get_foilTint().rgba(), qRgb(255, 255, 255));
}

const QRgb kWhite = qRgb(255, 255, 255);

INSTANTIATE_TEST_SUITE_P(Folders, BatchFoldSvgTest,
    ::testing::Values(SvgCase { "svgOnly", {}, nullptr, false, false, false, false, false, kWhite,
                          kWhite, kWhite },
        SvgCase { "wholePackage",
            { "front-rgb.png", "front-foil.png", "back-rgb.png", "params.json" }, nullptr, true,
            true, true, true, false, qRgb(255, 0, 0), qRgb(0xd4, 0xaf, 0x37), kWhite },
        SvgCase { "frontImageOnly", { "front-rgb.png" }, nullptr, false, true, false, false, false,
            kWhite, kWhite, kWhite },
        SvgCase { "badColours", {},
            "{\"front-rgb-color\": \"not a colour\", \"back-rgb-color\": \"#00ff00\"}", false,
            false, false, false, false, kWhite, kWhite, qRgb(0, 255, 0) },
        SvgCase { "paramsNotAnObject", {}, "[1, 2", false, false, false, false, false, kWhite,
            kWhite, kWhite }),
    [](const ::testing::TestParamInfo<SvgCase> &row) { return std::string(row.param.name); });

TEST_F(BatchFoldSvg, onlyABackFoilMaskLeavesTheBackPlainAndAnUndecodableImageCountsAsPresent)
{
    const QString folder = freshFolder(QStringLiteral("svg-backFiles"));
    QFile::copy(kPackage + QStringLiteral("/layout.svg"), folder + QStringLiteral("/layout.svg"));
    // The front's mask is copied under the back's name, since the test needs a mask that can be
    // decoded, whichever side it was made for.
    QFile::copy(
        kPackage + QStringLiteral("/front-foil.png"), folder + QStringLiteral("/back-foil.png"));
    const QVariantMap options { { "svg", folder + QStringLiteral("/layout.svg") },
        { "output", folder + QStringLiteral("/m.glb") } };
    {
        CommandLineFoldSVG fold;
        fold.setParams(options, {});
        fold.run();
        EXPECT_FALSE(lastElement()->get_backside());
        EXPECT_FALSE(imageOf(lastElement()->materialBack(), true).isNull());
    }
    // The file now exists but cannot be decoded. The back is switched on by the file being there,
    // so the image object exists while its picture is null, and the two are checked apart below.
    aux::writeFile(folder + QStringLiteral("/back-rgb.png"), "not a picture");
    // Folds into the same document, which still holds the first element; lastElement() picks the
    // new one.
    CommandLineFoldSVG fold;
    fold.setParams(options, {});
    fold.run();
    EXPECT_TRUE(lastElement()->get_backside());
    ASSERT_TRUE(lastElement()->materialBack()->rgbImage());
    EXPECT_TRUE(imageOf(lastElement()->materialBack()).isNull());
}

TEST_F(BatchFoldSvg, aPackageFoldsWithTheTintsAndImagesOfAPulledPackage)
{
    // Colours that are no colours: the package's rule decides for both.
    const QString folder = freshFolder(QStringLiteral("svg-badTints"));
    copyInto(folder, kPackage, QStringLiteral("."));
    // Replaces the package's own parameters with one of each kind: a text that is no colour, a
    // number, a valid colour and an empty string.
    aux::writeFile(folder + QStringLiteral("/params.json"),
        R"({"front-rgb-color": "not a colour", "front-foil-tint": 12, "back-rgb-color": "#00ff00",
            "back-foil-tint": ""})");
    CommandLineFoldSVG fold;
    fold.setParams({ { "svg", folder + QStringLiteral("/layout.svg") },
                       { "output", folder + QStringLiteral("/out/model.glb") } },
        {});
    fold.run();
    // Held in a variable before the document is handed to createElement, so that an element added
    // there could not be mistaken for the folded one.
    const auto folded = lastElement();

    const auto document = AppController::instance()->document();
    app::dieline::package::PackageDieline package(
        app::dieline::DielineId(QUrl::fromLocalFile(folder)));
    const auto pulled = package.createElement(document.get(), nullptr);
    // The error is read only when there is no element, as the streamed part is not evaluated on
    // success.
    ASSERT_TRUE(pulled.store) << pulled.error->description().toStdString();

    // Compares the two ways a package becomes an element, side by side, for tints, pictures and
    // foil masks. Equality alone would also hold if both were wrong in the same way, so the values
    // are checked afterwards.
    for (const bool back : { false, true }) {
        SCOPED_TRACE(back ? "back" : "front");
        const auto a = back ? folded->materialBack() : folded->materialFront();
        const auto b = back ? pulled.store->materialBack() : pulled.store->materialFront();
        EXPECT_EQ(a->get_rgbTint(), b->get_rgbTint());
        EXPECT_EQ(a->get_foilTint(), b->get_foilTint());
        EXPECT_EQ(imageOf(a), imageOf(b));
        EXPECT_EQ(imageOf(a, true), imageOf(b, true));
    }
    // The package's rule: what is no colour keeps the default white, a colour is taken.
    const QColor white(255, 255, 255);
    EXPECT_EQ(folded->materialFront()->get_rgbTint(), white);
    EXPECT_EQ(folded->materialFront()->get_foilTint(), white);
    EXPECT_EQ(folded->materialBack()->get_rgbTint(), QColor(0, 255, 0));
    EXPECT_EQ(folded->materialBack()->get_foilTint(), white);
}

// Exporters name their companion files only as they write them: those are checked before any
// file takes its place.
class SavingFold : public CommandLineFoldJSON
{
public:
    using CommandLineFold::saveOutput;
};

TEST(BatchFoldOverwrite, aCompanionFileOverAnInputStopsTheSavingBeforeAnyFileTakesItsPlace)
{
    const QString folder = freshFolder(QStringLiteral("companion"));
    const QString input = folder + QStringLiteral("/art/front.png");
    aux::writeFile(input, "picture");
    {
        // Lives in a block of its own: it is destroyed before the folder is counted below, so
        // files it still held for the saving would show up if they were left behind.
        app::exporter::FolderFiles files(folder + QStringLiteral("/a.glb"));
        files.add(folder + QStringLiteral("/a.glb"), "model");
        // Given relative to the model's folder, where it is the same file as `input`. The model is
        // added first, to show that it is not put in its place before the clash is found.
        files.add(QStringLiteral("art/front.png"), "texture");
        try {
            SavingFold::saveOutput(files, folder + QStringLiteral("/a.glb"), { input });
            ADD_FAILURE() << "saved over the input";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("The output file '%1' would overwrite the input file '%1'.")
                    .arg(input)))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(aux::readFile(input), QByteArray("picture"));
    // The one file is the input itself. The model a.glb must not be there, since the check covers
    // the whole set before the first file is moved.
    EXPECT_EQ(filesUnder(folder).size(), size_t(1)) << "no temporary file stays behind";
}

// ---------------------------------------------------------------------------------------------
// Hostile drawings: each fails with its reason and exit code 1, within a bounded address space.

struct HostileCase
{
    const char *name;
    const char *option; // "--svg" or "--layout"
    // Receives the working folder so that a case can put further files beside the input, as
    // svgExternalEntity does.
    std::function<QByteArray(const QString &folder)> content;
    const char *reason; // a line of the output
    bool folded = false; // read, then failed to fold: the flat model is still written
    const char *engine = nullptr; // the default (V4) when none
};

void PrintTo(const HostileCase &c, std::ostream *out) { *out << c.name; }

class BatchFoldHostileTest : public ::testing::TestWithParam<HostileCase>
{
};

// 3 * 2^30 is 3221225472 bytes, or 3 GiB, more than a 32-bit int holds; hence the conversion
// before the shift.
constexpr qint64 kHostileAddressSpace = qint64(3) << 30;

// The limited address space turns runaway memory use into a failed run, which would lack the
// expected reason or exit code. The model's existence must match the row: absent after a refusal,
// present where the drawing was read but did not fold.
TEST_P(BatchFoldHostileTest, failsWithItsReasonWithinBoundedMemory)
{
    const HostileCase &c = GetParam();
    const QString cwd = freshFolder(QString::fromLatin1(c.name));
    const QString input = QDir(cwd).filePath(QStringLiteral("input"));
    aux::writeFile(input, c.content(cwd));
    QStringList arguments { QString::fromLatin1(c.option) + QLatin1Char('=') + input,
        kOutRelative };
    if (c.engine)
        arguments.append(QStringLiteral("--engine=") + QString::fromLatin1(c.engine));
    const sFoldRun run = runFold(arguments, cwd, kHostileAddressSpace);
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.reason))) << run.out.toStdString();
    // This text is the content of outside.txt in svgExternalEntity; seeing it in the log would
    // mean that the entity was followed to the file.
    EXPECT_FALSE(run.out.contains(QStringLiteral("private-marker"))) << "an outside file was read";
    EXPECT_EQ(QFile::exists(QDir(cwd).filePath(QStringLiteral("out/model.glb"))), c.folded);
}

const QByteArray kSvgHead = "<?xml version='1.0'?>\n";
const QByteArray kSvgOpen
    = "<svg xmlns='http://www.w3.org/2000/svg' width='100mm' height='100mm' viewBox='0 0 100 100'>";
const QByteArray kSvgLine = "<path d='M0 0 L10 10' stroke='red'/>";

QByteArray billionLaughsSvg()
{
    // Entity a is ten characters and each later letter repeats the one before ten times, so b
    // stands for 100 and j for 10^10 characters, from a file of a few hundred bytes.
    QByteArray dtd = "<!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>";
    for (char level = 'b'; level <= 'j'; ++level)
        dtd += "<!ENTITY " + QByteArray(1, level) + " '"
            + ("&" + QByteArray(1, char(level - 1)) + ";").repeated(10) + "'>";
    return kSvgHead + dtd + "]>" + kSvgOpen + "<text>&j;</text>" + kSvgLine + "</svg>";
}

QByteArray layoutJson(const quorvel::DieDrawing &drawing)
{
    return app::dieline::json::layoutToJson(std::make_shared<const quorvel::DieDrawing>(drawing));
}

// ---------------------------------------------------------------------------------------------
// Folds that make no geometry: the fold fails (exit code 1), and the GLB it still writes is one
// the Khronos validator accepts. A drawing of numbers so large that its fold holds numbers out
// of range is not exported at all.

// A closed square of side `side` pt with its lower left corner at (`at`, `at`), and no crease.
quorvel::DieDrawing square(double side, double at = 0.0)
{
    quorvel::DieDrawing drawing;
    drawing.width = at + side;
    drawing.height = at + side;
    const quorvel::Point2 corners[]
        = { { at, at }, { at + side, at }, { at + side, at + side }, { at, at + side } };
    // Straight sides are stored as cubic segments whose control points lie on their ends, and each
    // side is a path of its own. The remainder leads the fourth side back to the first corner,
    // which closes the outline.
    for (int i = 0; i < 4; ++i) {
        const quorvel::Point2 &a = corners[i];
        const quorvel::Point2 &b = corners[(i + 1) % 4];
        drawing.cuts.push_back({ { a, a, b, b } });
    }
    return drawing;
}

// The pizza box with every coordinate multiplied by `factor`.
quorvel::DieDrawing scaledPizzaBox(double factor)
{
    quorvel::DieDrawing drawing;
    app::dieline::json::layoutFromJson(aux::readFile(kPizzaJson), &drawing);
    // Control points are scaled with the end points; leaving them out would bend each line of the
    // box.
    const auto scale = [factor](quorvel::Path &path) {
        for (quorvel::CubicSegment &segment : path) {
            for (quorvel::Point2 *point :
                { &segment.start, &segment.control1, &segment.control2, &segment.end })
                *point = *point * factor;
        }
    };
    for (quorvel::Path &cut : drawing.cuts)
        scale(cut);
    for (quorvel::Fold &fold : drawing.folds)
        scale(fold.segments);
    // The marked bottom point is optional and lies in the same coordinates, so it has to move with
    // the panels.
    if (drawing.bottom)
        drawing.bottom->point = drawing.bottom->point * factor;
    drawing.width *= factor;
    drawing.height *= factor;
    return drawing;
}

struct NoGeometryCase
{
    const char *name;
    std::function<QByteArray()> layout;
    const char *line; // in the output
    bool written; // the GLB is written
};

void PrintTo(const NoGeometryCase &c, std::ostream *out) { *out << c.name; }

class BatchFoldNoGeometryTest : public ::testing::TestWithParam<NoGeometryCase>
{
};

TEST_P(BatchFoldNoGeometryTest, failsAndWritesNothingAReaderRejects)
{
    const NoGeometryCase &c = GetParam();
    const QString cwd = freshFolder(QString::fromLatin1(c.name));
    const QString input = QDir(cwd).filePath(QStringLiteral("input.json"));
    aux::writeFile(input, c.layout());
    const sFoldRun run = runFold({ QStringLiteral("--layout=") + input, kOutRelative }, cwd);
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.line))) << run.out.toStdString();
    const QString glb = QDir(cwd).filePath(QStringLiteral("out/model.glb"));
    // Asserted both ways, as a model that appears where none is expected is a failure too. Where
    // none was written the test ends here, having nothing to validate.
    ASSERT_EQ(QFile::exists(glb), c.written) << run.out.toStdString();
    if (!c.written)
        return;
    int exitCode = -1;
    const QJsonObject report = qv::test::validateGlb(aux::readFile(glb), c.name, &exitCode);
    EXPECT_EQ(exitCode, 0);
    // Compared as a JSON value: a report without the member gives an undefined value, which is not
    // 0, so a missing count fails as well.
    EXPECT_EQ(report.value(QStringLiteral("issues")).toObject().value(QStringLiteral("numErrors")),
        QJsonValue(0))
        << QJsonDocument(report).toJson().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, BatchFoldNoGeometryTest,
    ::testing::Values(
        NoGeometryCase { "openOutline",
            [] { return aux::readFile(QStringLiteral(QV_TEST_DATA "/fold/open-outline.json")); },
            " - 2: Can't find main outline", true },
        NoGeometryCase { "squareOfATrillionthOfATrillionthPoint",
            [] { return layoutJson(square(1e-30)); }, "Error folding shape", true },
        NoGeometryCase { "squareFarAway", [] { return layoutJson(square(100, 3e38)); },
            "Error folding shape", true },
        NoGeometryCase { "boxOfNumbersOutOfRange",
            [] { return layoutJson(scaledPizzaBox(1.4e35)); },
            "The folded model of 'model' holds numbers out of range", false }),
    [](const ::testing::TestParamInfo<NoGeometryCase> &row) {
        return std::string(row.param.name);
    });

// Each drawing passes one limit and is otherwise well formed, so the reason in the log can be tied
// to it. Examples: creaseGrid(2600) holds 5200 creases against a limit of 5000, and 20000 copies
// of one line make about 200 million pairs against 20 million.
INSTANTIATE_TEST_SUITE_P(Inputs, BatchFoldHostileTest,
    ::testing::Values(HostileCase { "svgNestedFiftyThousandDeep", "--svg",
                          [](const QString &) {
                              // Opening and closing tags are balanced, so the depth is the only
                              // thing to complain about and not a missing end tag.
                              return kSvgHead + kSvgOpen + QByteArray("<g>").repeated(50000)
                                  + kSvgLine + QByteArray("</g>").repeated(50000) + "</svg>";
                          },
                          "Line 2: elements are nested more than 256 deep" },
        HostileCase { "svgBillionLaughs", "--svg",
            [](const QString &) { return billionLaughsSvg(); },
            "Entity expands to more characters than the entity expansion limit." },
        HostileCase { "svgExternalEntity", "--svg",
            [](const QString &folder) {
                aux::writeFile(
                    QDir(folder).filePath(QStringLiteral("outside.txt")), "private-marker");
                return kSvgHead + "<!DOCTYPE svg [<!ENTITY x SYSTEM 'outside.txt'>]>" + kSvgOpen
                    + "<text>&x;</text>" + kSvgLine + "</svg>";
            },
            // Read without the outside file: the line alone is no box.
            "Can't find main outline", true },
        HostileCase { "svgThousandsOfAttributes", "--svg",
            [](const QString &) {
                // The attributes are numbered a0 to a1000 because a repeated name would already be
                // an XML error. With "d" the element has 1002, just past the limit of 1000.
                QByteArray attributes;
                for (int i = 0; i < 1001; ++i)
                    attributes += " a" + QByteArray::number(i) + "='1'";
                return kSvgHead + kSvgOpen + "<path" + attributes + " d='M0 0 L1 1'/></svg>";
            },
            "element 'path' has more than 1000 attributes" },
        HostileCase { "svgNonFiniteNumbers", "--svg",
            [](const QString &) {
                return kSvgHead + kSvgOpen
                    + "<rect x='nan' y='inf' width='1e308' height='-1e308' stroke='red'/></svg>";
            },
            "Can't convert rect 'x' attribute to double" },
        HostileCase { "svgHugeScale", "--svg",
            [](const QString &) {
                return kSvgHead + kSvgOpen + "<g transform='scale(1e300)'>" + kSvgLine
                    + "</g></svg>";
            },
            "Can't parse string 'scale(1e300)'" },
        HostileCase { "jsonNestedDeep", "--layout",
            [](const QString &) {
                return "{\"canvas\": {}, \"x\": " + QByteArray(100000, '[')
                    + QByteArray(100000, ']') + "}";
            },
            "too deeply nested document" },
        HostileCase { "jsonNonFinite", "--layout",
            [](const QString &) { return QByteArray("{\"canvas\": {\"width\": NaN}}"); },
            "illegal number" },
        HostileCase { "jsonOverSixtyFourMegabytes", "--layout",
            [](const QString &) {
                // The repeated piece is 4 bytes long and 16 << 20 copies make 67108864 bytes,
                // which is 64 MiB already; the text around them takes the file over the limit.
                return "{\"canvas\": {}, \"cuts\": [" + QByteArray("[0],").repeated(16 << 20)
                    + "[0]]}";
            },
            "the layout is larger than 64 MB" },
        // A few thousand creases that cross a million times: a million panels. Refused, as the
        // drawings past the fold engines' limits below, as soon as it is read, in every engine.
        HostileCase { "jsonCreaseGridOfAMillionCrossings", "--layout",
            [](const QString &) { return layoutJson(foldtest::creaseGrid(1000)); },
            "Dieline is too complex: it holds more than 4000 crossings of lines" },
        HostileCase { "jsonCreaseGridOfAMillionCrossingsInV2", "--layout",
            [](const QString &) { return layoutJson(foldtest::creaseGrid(1000)); },
            "Dieline is too complex: it holds more than 4000 crossings of lines", false, "V2" },
        // More crease segments than any engine folds: refused while the layout is read.
        HostileCase { "jsonFiveThousandTwoHundredCreases", "--layout",
            [](const QString &) { return layoutJson(foldtest::creaseGrid(2600)); },
            "Dieline is too complex: it holds more than 5000 crease segments", false, "V1" },
        // A thousand curves of a few bytes each, flattened into a quarter of a million edges.
        HostileCase { "jsonCurvesFlattenedPastTheEdgeLimit", "--layout",
            [](const QString &) { return layoutJson(foldtest::sheetWithWildCurves(1000)); },
            "Dieline is too complex: it holds more than 250000 segments once its curves are "
            "flattened",
            false, "V3" },
        // One line drawn 20,000 times: each copy lies on every other.
        HostileCase { "jsonOneLineDrawnTwentyThousandTimes", "--layout",
            [](const QString &) { return layoutJson(foldtest::sheetWithPiledLines(20000)); },
            "Dieline is too complex: it holds more than 20000000 pairs of lines close together",
            false, "V1" },
        // The same in an SVG file.
        HostileCase { "svgOneLineDrawnTwentyThousandTimes", "--svg",
            [](const QString &) {
                return kSvgHead + kSvgOpen + kSvgLine.repeated(20000) + "</svg>";
            },
            "Dieline is too complex: it holds more than 20000000 pairs of lines close together" }),
    [](const ::testing::TestParamInfo<HostileCase> &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// Inputs far larger than any real dieline, each small to store: refused while they are read,
// within seconds and a bounded amount of memory, with their reason. The bounds are the
// optimised program's; the sanitizers' instrumentation takes several times as much of both.

#ifdef QV_SANITIZED_HEAP
constexpr qint64 kBigInputMilliseconds = 60000;
// Instrumented builds get six times the time and three times the memory of the plain ones.
constexpr qint64 kBigInputMegabytes = 1500;
#else
constexpr qint64 kBigInputMilliseconds = 10000;
constexpr qint64 kBigInputMegabytes = 500;
#endif

// The program's run measured by the kernel: its peak resident memory and its wall time.
struct sMeasuredRun
{
    // Stays -1 when the run could not be measured, which no row expects, so a run that hung or a
    // measuring program that failed cannot look like a refusal.
    int exitCode = -1;
    QString out;
    qint64 milliseconds = 0;
    qint64 peakMegabytes = 0;
};

// Starts the fold through the measuring program, which gets the path of its report, the program
// and the arguments. The fold's own exit code, time and peak memory come back in the report, one
// name and number to a line.
sMeasuredRun runMeasured(const QStringList &arguments, const QString &cwd)
{
    const QString report = QDir(cwd).filePath(QStringLiteral("measured.txt"));
    QProcess process;
    process.setProcessEnvironment(qv::test::foldEnvironment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(cwd);
    process.start(QStringLiteral(QV_MEASURE_RUN),
        QStringList { report, QStringLiteral(QV_QUORVEL_EXE), QStringLiteral("--fold") }
            + arguments);
    // A run past twice the bound has failed already.
    sMeasuredRun run;
    // The exit code tested here is the measuring program's, not the fold's, which is expected to
    // be 1 and is read from the report. On this path the result is returned with its defaults,
    // without the output.
    if (!process.waitForFinished(int(2 * kBigInputMilliseconds)) || process.exitCode() != 0)
        return run;
    run.out = QString::fromUtf8(process.readAll());
    for (const QByteArray &line : aux::readFile(report).split('\n')) {
        // A line "kilobytes 204800" becomes 200 MB; the division drops the remainder. The empty
        // piece behind the last line break has one word and is passed over.
        const QList<QByteArray> words = line.split(' ');
        if (words.size() != 2)
            continue;
        if (words[0] == "exit")
            run.exitCode = words[1].toInt();
        else if (words[0] == "milliseconds")
            run.milliseconds = words[1].toLongLong();
        else if (words[0] == "kilobytes")
            run.peakMegabytes = words[1].toLongLong() / 1024;
    }
    return run;
}

// A layout of `creases` crease segments across a square sheet.
QByteArray layoutOfCreases(int creases)
{
    // The eight numbers are the x and y of a cubic's start, two control points and end; with the
    // control points on the ends this is a straight line.
    const QByteArray cut = "{\"path\": [0, 0, 0, 0, 100, 0, 100, 0]}";
    QByteArray text
        = "{\"canvas\": {\"width\": 100, \"height\": 100}, \"cuts\": [" + cut + "], \"creases\": [";
    // At 56 bytes a crease, a million of them make about 56 MB. This stays under the 64 MB allowed
    // for a layout, so it is the number of creases that gets refused and not the size of the file.
    const QByteArray crease = "{\"path\": [50, 0, 50, 0, 50, 100, 50, 100], \"angle\": 90},";
    text += crease.repeated(creases);
    // Removes the comma behind the last crease, which JSON does not allow. At least one crease is
    // needed: with none, the chop would take the opening bracket.
    text.chop(1);
    return text + "]}";
}

// An SVG file of `paths` small paths.
QByteArray svgOfPaths(int paths)
{
    return kSvgHead + kSvgOpen + QByteArray("<path d='M0 0h1' stroke='red'/>").repeated(paths)
        + "</svg>";
}

// A file package whose front artwork is a black picture of `side` x `side` pixels; its path.
QString packageWithArtwork(const QString &folder, quint32 side)
{
    for (const char *name : { "layout.svg", "params.json" }) {
        const QString file = QString::fromLatin1(name);
        aux::writeFile(QDir(folder).filePath(file), aux::readFile(QDir(kPackage).filePath(file)));
    }
    // One colour throughout compresses to a small file, while the decoded picture would be huge:
    // 46000 x 46000 is 2116000000 pixels and 16000 x 16000 is 256000000, both above the limit of
    // 134217728. The smaller one guards against a bound that stops only the extreme case.
    aux::writeFile(
        QDir(folder).filePath(QStringLiteral("front-rgb.png")), qv::test::blackPng(side, side));
    return QDir(folder).filePath(QStringLiteral("layout.svg"));
}

struct BigInputCase
{
    const char *name;
    const char *option; // "--svg" or "--layout"
    std::function<QString(const QString &folder)> input; // the path of the input it writes
    const char *reason; // a line of the output
};

void PrintTo(const BigInputCase &c, std::ostream *out) { *out << c.name; }

class BatchFoldBigInputTest : public ::testing::TestWithParam<BigInputCase>
{
};

// The same refusal a small faulty input gets, but with a bound on time and peak memory, so a
// program that reads the whole input into its own structures before it counts would fail here even
// with the right message.
TEST_P(BatchFoldBigInputTest, isRefusedQuicklyWithBoundedMemory)
{
    const BigInputCase &c = GetParam();
    const QString cwd = freshFolder(QString::fromLatin1(c.name));
    const QString input = c.input(cwd);
    const sMeasuredRun run = runMeasured(
        { QString::fromLatin1(c.option) + QLatin1Char('=') + input, kOutRelative }, cwd);
    std::printf("[ measured ] %s: %lld ms, %lld MB at most\n", c.name,
        static_cast<long long>(run.milliseconds), static_cast<long long>(run.peakMegabytes));
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.reason))) << run.out.toStdString();
    EXPECT_LE(run.milliseconds, kBigInputMilliseconds);
    EXPECT_LE(run.peakMegabytes, kBigInputMegabytes);
    EXPECT_FALSE(QFile::exists(QDir(cwd).filePath(QStringLiteral("out/model.glb"))));
}

// Returns a function that writes the file when the test runs. The large text is built at that
// point and not while the table is set up, which happens even if other tests are selected. The
// captures are copies because the parameters are gone by then.
const auto writeInput = [](const char *name, QByteArray (*content)(int), int count) {
    return [=](const QString &folder) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        aux::writeFile(path, content(count));
        return path;
    };
};

INSTANTIATE_TEST_SUITE_P(Inputs, BatchFoldBigInputTest,
    ::testing::Values(BigInputCase { "jsonOfAMillionCreases", "--layout",
                          writeInput("input.json", &layoutOfCreases, 1000000),
                          "Dieline is too complex: it holds more than 5000 crease segments" },
        BigInputCase { "svgOfAMillionPaths", "--svg", writeInput("input.svg", &svgOfPaths, 1000000),
            "Dieline is too complex: it holds more than 255000 paths" },
        BigInputCase { "svgOfFourMillionPaths", "--svg",
            writeInput("input.svg", &svgOfPaths, 4000000),
            "Dieline is too complex: it holds more than 255000 paths" },
        BigInputCase { "packageWith46000SquarePixels", "--svg",
            [](const QString &folder) { return packageWithArtwork(folder, 46000); },
            "is 46000 x 46000 pixels, more than the 134217728 pixels" },
        BigInputCase { "packageWith16000SquarePixels", "--svg",
            [](const QString &folder) { return packageWithArtwork(folder, 16000); },
            "is 16000 x 16000 pixels, more than the 134217728 pixels" }),
    [](const ::testing::TestParamInfo<BigInputCase> &row) { return std::string(row.param.name); });

} // namespace
