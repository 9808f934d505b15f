#pragma once

#include "fold/engine/QuorvelVersion.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <future>
#include <memory>
#include <optional>
#include <stdexcept>

namespace quorvel {
struct DieDrawing;
} // namespace quorvel

namespace app::exporter {
class FolderFiles;
} // namespace app::exporter

namespace app::model {
class ElementSnapshot;
class QuorvelDocument;
class QuorvelElement;
} // namespace app::model

// A command line the program cannot take as written: an option it does not know, an argument
// the fold has no place for, a thickness or an engine the fold cannot take. Not an Exception:
// the program answers it with the reason, the usage text and exit code 2, as it does for the
// other mistakes in how it was called.
class CommandLineUsageError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// A batch fold of start-up mode 2: turns a dieline file named by the options into model files
// without any window. The runner makes one, calls `setParams` and then `run` once, and drops it
// afterwards. Also holds what the folds share: options, the element, the problem report, the
// export and the saving, which never writes over a file the fold reads. The files are written
// as they are made into temporary files beside their targets and take their places only when
// all are complete, so a failed fold leaves the user's earlier files as they were. Main thread.
class CommandLineFold
{
public:
    virtual ~CommandLineFold() = default;

    // Reads and checks the options; throws Exception on a missing or bad option.
    virtual void setParams(const QMap<QString, QVariant> &options, const QStringList &positionals)
        = 0;
    // The whole fold; true when the fold reported at least one problem. Failures throw.
    virtual bool run() = 0;

    // The flat dieline as EPS, cuts solid and creases dashed in the spot colours of the
    // settings. The colours are read now; the file is written on another thread, since it
    // needs nothing of the fold.
    static std::future<QByteArray> writeEps(std::shared_ptr<const quorvel::DieDrawing> drawing);
    // Canvas size in points and the folded model's bounding box in centimetres, as JSON, with
    // the names of the model file and the dieline file it goes with (foldSideFilesRecord).
    static QByteArray writeLayoutInfo(const quorvel::DieDrawing &drawing,
        const app::model::ElementSnapshot &snapshot, const QString &modelName,
        const QString &dielineName);

    // "V1".."V4", "???" for anything else.
    static QString engineName(quorvel::QuorvelVersion engine);
    // "V1".."V4" or "1".."4" in any letter case; nothing for any other text.
    static std::optional<quorvel::QuorvelVersion> engineFromText(const QString &text);

    // The names of the options the batch folds read ("layout", "output", ...).
    static QStringList optionNames();
    // Throws CommandLineUsageError when the text of an option the folds read as a value cannot
    // be taken: a "thickness" that is no number of millimetres in the board's range, an
    // "engine" that names none. Looks at no file: the command line is checked before anything
    // is read or written.
    static void checkOptionTexts(const QMap<QString, QVariant> &options);
    // Throws CommandLineUsageError for an option the fold the options choose would drop: both
    // "layout" and "svg", or "back" for an SVG file (its back side comes from the package).
    static void refuseOptionsOfTheOtherFold(const QMap<QString, QVariant> &options);
    // The extensions of the files the exporter registry writes, for the user: ".glb, .dae,
    // .obj, .html, .u3d or .pdf".
    static QString outputExtensions();
    // The thickness, in millimetres, a board takes at least and at most.
    static double minThicknessMm();
    static double maxThicknessMm();

    // The one check of every file the command line names for the folds to read: throws
    // Exception when `path`, named as `what` ("Layout file"), cannot be opened for reading,
    // with the system's reason: "<what> '<path>' does not exist." when the system finds no such
    // file, "<what> '<path>' cannot be read: <reason>." for any other (no permission to the
    // file or to search a folder on its way, a folder). Keeps nothing open and does not wait
    // on a pipe.
    static void requireReadable(const QString &what, const QString &path);

protected:
    // The options both folds read the same way.
    struct sCommonOptions
    {
        double thickness = 0.0; // millimetres
        QString sideImage; // as given: a file of the side-images folder, or a path
        QString sideImagePath; // the side image's file, empty when there is none
        QImage sidePicture; // its picture
        quorvel::QuorvelVersion engine = quorvel::V4;
    };
    // Reads "thickness", "side-image" and "engine"; throws Exception when the side image cannot
    // be read or is no picture, CommandLineUsageError for a text checkOptionTexts refuses.
    static sCommonOptions readCommonOptions(const QMap<QString, QVariant> &options);
    // The output path made absolute against the working directory, once, so that relative
    // paths name the folder the user meant however often they are joined later. Throws
    // Exception when the path names a folder (an existing one, or one by its trailing
    // separator) rather than the model file to write.
    static QString absoluteOutput(const QString &output);
    // Throws Exception when the output's extension picks no format of the exporter registry;
    // the message names those that do.
    static void refuseUnknownFormat(const QString &output);
    // Throws Exception naming both paths when a file of `targets` (names relative to the
    // folder of `outputPath`, or absolute paths) is one of the existing `inputs`, also when
    // reached through a link: writing it would destroy what the fold reads.
    static void refuseOverwritingInputs(
        const QStringList &targets, const QString &outputPath, const QStringList &inputs);
    // Puts the files in place beside `outputPath`, after checking that none of them replaces
    // one of `inputs`; none takes its place when one would.
    static void saveOutput(
        app::exporter::FolderFiles &files, const QString &outputPath, const QStringList &inputs);

    // Grows the heap in huge pages for the fold of `drawing`, before the fold starts any
    // thread: on virtual machines the first touch of each fresh small page costs more than
    // the work done on it.
    static void reserveHeap(const quorvel::DieDrawing &drawing);
    // A new element of the document, named after the output file, with the options' settings;
    // not yet in the model tree and holding no drawing.
    static std::shared_ptr<app::model::QuorvelElement> newElement(
        app::model::QuorvelDocument &document, const QString &outputPath,
        const sCommonOptions &common);
    // Throws TooComplexException, as the readers do for a drawing past their counts, when the
    // element's fold engine would refuse `drawing` as too complex (fold/limits): at once, before
    // the heap, the artwork or the element's stores are built for a fold that makes nothing.
    static void refuseTooComplex(
        const quorvel::DieDrawing &drawing, const app::model::QuorvelElement &element);
    // Gives the element `drawing`, its fold started on the drawing as read.
    static void holdDrawing(app::model::QuorvelDocument &document,
        app::model::QuorvelElement &element,
        const std::shared_ptr<const quorvel::DieDrawing> &drawing);
    // Appends the element to the model: the geometry service starts folding it on its own
    // thread, so the caller can make the materials meanwhile (they do not change the fold).
    static void startFolding(app::model::QuorvelDocument &document,
        const std::shared_ptr<app::model::QuorvelElement> &element);
    // Waits for the fold of an element started with startFolding; throws when there is no
    // result.
    static std::shared_ptr<const app::model::ElementSnapshot> foldedSnapshot(
        app::model::QuorvelDocument &document,
        const std::shared_ptr<app::model::QuorvelElement> &element);
    // Logs the snapshot's coded problems as one error statement; true when there were any.
    static bool reportProblems(const app::model::ElementSnapshot &snapshot);
    // Frames the folded model in the document's camera as the window frames a newly folded
    // dieline (for the exporters' default view), then exports the application document to
    // `outputPath` (absolute) through the exporter registry into `files`, whose folder is the
    // output's.
    static void exportModel(const QString &outputPath, app::exporter::FolderFiles &files);
};
