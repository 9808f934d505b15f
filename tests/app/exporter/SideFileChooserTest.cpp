// The names of side files: an export takes a name only when no file has it, when its file holds
// the same bytes, or when the model it replaces alone uses it; a file whose name differs only in
// letter case is somebody else's unless it holds the same bytes, and every model file in other
// letters is another model. A model's side files are those its file names and those a fold's
// size file records for it. Every source that writes output files is known, and those that
// write side files choose their names through the chooser.
#include "app/exporter/SideFileChooser.h"
#include "app/exporter/MemoryFiles.h"
#include "app/exporter/ModelSideFiles.h"
#include "tests/support/SourceFiles.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WithoutPrivileges.h"
#include "toolbox/qt/files/FreeNames.h"
#include "toolbox/qt/files/WriteError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

#include <map>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

struct sChoice
{
    const char *name;
    std::map<QString, QByteArray> folder; // the files there before the export
    QString model; // the export's model file
    std::vector<std::pair<QString, std::optional<QByteArray>>> proposals; // bytes when known
    QStringList chosen;
};

void PrintTo(const sChoice &c, std::ostream *out) { *out << c.name; }

class SideFileChooserTest : public ::testing::TestWithParam<sChoice>
{
};

TEST_P(SideFileChooserTest, takesANameOnlyWhereNoOtherModelLosesItsFile)
{
    const sChoice &c = GetParam();
    const QDir folder(QDir(qv::test::privateRoot()).filePath(QString::fromLatin1(c.name)));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder.path());
    for (const auto &[name, bytes] : c.folder)
        qv::test::writeAll(folder.filePath(name), bytes);

    app::exporter::MemoryFiles files;
    app::exporter::SideFileChooser chooser(folder.filePath(c.model), files);
    QStringList chosen;
    for (const auto &[proposed, bytes] : c.proposals)
        chosen << (bytes ? chooser.choose(proposed, *bytes) : chooser.choose(proposed));
    EXPECT_EQ(chosen, c.chosen);
}

const QByteArray kObjNamingItsLibrary = "# old\nmtllib box.mtl\n\nv 0 0 0\nmtllib late.mtl\n";
const QByteArray kLibraryNamingPictures
    = "newmtl a\nmap_Kd box-a.png\nmap_Ks -clamp on box-a-foil.png\n";
const QByteArray kColladaNamingPicture
    = "<COLLADA><library_images><image id=\"i\"><init_from>"
      "box%2Da.png</init_from></image></library_images></COLLADA>";

// An OBJ file naming the material library `library`, and a library naming the picture `picture`.
QByteArray objNaming(const char *library)
{
    return QByteArray("mtllib ") + library + "\nv 0 0 0\n";
}
QByteArray libraryNaming(const char *picture) { return QByteArray("newmtl a\nmap_Kd ") + picture; }
// A COLLADA file naming the picture `picture`.
QByteArray colladaNaming(const char *picture)
{
    return QByteArray("<COLLADA><library_images><image id=\"i\"><init_from>") + picture
        + "</init_from></image></library_images></COLLADA>";
}

// A fold's size file of the model `model` and the dieline `dieline`, the box's size beside.
QByteArray sizeFileOf(const char *model, const char *dieline)
{
    QVariantMap size = app::exporter::foldSideFilesRecord(
        QString::fromLatin1(model), QString::fromLatin1(dieline));
    size.insert(QStringLiteral("bbox"), QVariantMap { { "size", QVariantList { 1, 2, 3 } } });
    return QJsonDocument::fromVariant(size).toJson();
}

INSTANTIATE_TEST_SUITE_P(Folders, SideFileChooserTest,
    ::testing::Values(sChoice { "free", {}, "box.obj", { { "box.mtl", {} }, { "box-a.png", "A" } },
                          { "box.mtl", "box-a.png" } },
        sChoice { "takenByAnother", { { "box.mtl", "other" }, { "box-a.png", "other" } }, "box.obj",
            { { "box.mtl", {} }, { "box-a.png", "A" } }, { "box_1.mtl", "box-a_1.png" } },
        sChoice { "theNextNameTakenToo", { { "box-a.png", "other" }, { "box-a_1.png", "other" } },
            "box.obj", { { "box-a.png", "A" } }, { "box-a_2.png" } },
        sChoice { "sameBytesShared", { { "box-a.png", "A" }, { "box.mtl", "M" } }, "box.dae",
            { { "box-a.png", "A" }, { "box.mtl", {} } }, { "box-a.png", "box_1.mtl" } },
        sChoice { "letterCaseIsTheSameName", { { "BOX-A.png", "other" }, { "Box.MTL", "x" } },
            "Box.obj", { { "box-a.png", "A" }, { "box.mtl", {} } },
            { "box-a_1.png", "box_1.mtl" } },
        sChoice { "letterCaseSameBytesTakesTheFoldersSpelling", { { "BOX-A.png", "A" } }, "box.obj",
            { { "box-a.png", "A" } }, { "BOX-A.png" } },
        sChoice { "oneExportTwoPictures", {}, "box.obj",
            { { "box-a.png", "A" }, { "BOX-a.png", "B" } }, { "box-a.png", "BOX-a_1.png" } },
        // The names it chose are folded too, the first in capitals here: a name in other letters
        // is never handed out again.
        sChoice { "oneExportTwoNamesInOtherLetters", {}, "box.obj",
            { { "BOX-A.png", "A" }, { "box-a.png", "B" }, { "Box.MTL", {} }, { "box.mtl", {} } },
            { "BOX-A.png", "box-a_1.png", "Box.MTL", "box_1.mtl" } },
        sChoice { "neverTheModelsOwnName", {}, "box.png", { { "box.png", "A" } }, { "box_1.png" } },
        sChoice { "neverTheModelsOwnNameInOtherLetters", {}, "BOX.png", { { "box.png", "A" } },
            { "box_1.png" } },
        sChoice { "theReplacedModelsOwn",
            { { "box.obj", kObjNamingItsLibrary }, { "box.mtl", kLibraryNamingPictures },
                { "box-a.png", "old" }, { "box-a-foil.png", "old" }, { "late.mtl", "x" } },
            "box.obj",
            { { "box.mtl", {} }, { "box-a.png", "new" }, { "box-a-foil.png", "new" },
                { "late.mtl", {} } },
            { "box.mtl", "box-a.png", "box-a-foil.png", "late_1.mtl" } },
        sChoice { "theReplacedModelsButAnotherUsesItToo",
            { { "box.obj", kObjNamingItsLibrary }, { "box.mtl", kLibraryNamingPictures },
                { "box-a.png", "old" }, { "box-a-foil.png", "old" },
                { "Box.dae", kColladaNamingPicture } },
            "box.obj", { { "box.mtl", {} }, { "box-a.png", "new" }, { "box-a-foil.png", "new" } },
            { "box.mtl", "box-a_1.png", "box-a-foil.png" } },
        sChoice { "anotherModelOfTheSameNameInOtherLetters",
            { { "Box.obj", kObjNamingItsLibrary }, { "box.mtl", kLibraryNamingPictures },
                { "box-a.png", "old" } },
            "Box.OBJ", { { "box.mtl", {} }, { "box-a.png", "new" } },
            { "box_1.mtl", "box-a_1.png" } },
        // BOXA.obj shares BoxA.obj's picture; BoxA.obj exported over with another picture.
        sChoice { "aModelInOtherLettersSharesThePicture",
            { { "BoxA.obj", objNaming("BoxA.mtl") },
                { "BoxA.mtl", libraryNaming("BoxA-BoxA-Front.png") },
                { "BoxA-BoxA-Front.png", "box" }, { "BOXA.obj", objNaming("BOXA_1.mtl") },
                { "BOXA_1.mtl", libraryNaming("BoxA-BoxA-Front.png") } },
            "BoxA.obj", { { "BoxA.mtl", {} }, { "BoxA-BoxA-Front.png", "pizza" } },
            { "BoxA.mtl", "BoxA-BoxA-Front_1.png" } },
        sChoice { "aColladaModelInOtherLettersSharesThePicture",
            { { "Pack.dae", colladaNaming("Pack-Pack-Front.png") },
                { "PACK.dae", colladaNaming("Pack-Pack-Front.png") },
                { "Pack-Pack-Front.png", "box" } },
            "Pack.dae", { { "Pack-Pack-Front.png", "pizza" } }, { "Pack-Pack-Front_1.png" } },
        // box.obj, Box.obj and BOX.obj, each with its own files; Box.obj exported again.
        sChoice { "threeModelsInOtherLetters",
            { { "box.obj", objNaming("box.mtl") },
                { "box.mtl", libraryNaming("box-box-Front.png") }, { "box-box-Front.png", "one" },
                { "Box.obj", objNaming("Box_1.mtl") },
                { "Box_1.mtl", libraryNaming("Box-Box-Front_1.png") },
                { "Box-Box-Front_1.png", "two" }, { "BOX.obj", objNaming("BOX_2.mtl") },
                { "BOX_2.mtl", libraryNaming("BOX-BOX-Front_2.png") },
                { "BOX-BOX-Front_2.png", "three" } },
            "Box.obj", { { "Box.mtl", {} }, { "Box-Box-Front.png", "new" } },
            { "Box_1.mtl", "Box-Box-Front_1.png" } },
        // The user's own files under BoxA.obj's names in other letters.
        sChoice { "theUsersFilesInOtherLetters",
            { { "BoxA.obj", objNaming("BoxA.mtl") },
                { "BoxA.mtl", libraryNaming("BoxA-BoxA-Front.png") },
                { "BoxA-BoxA-Front.png", "box" }, { "boxa.mtl", "user" },
                { "boxa-boxa-front.png", "user" } },
            "BoxA.obj", { { "BoxA.mtl", {} }, { "BoxA-BoxA-Front.png", "box" } },
            { "BoxA_1.mtl", "BoxA-BoxA-Front_1.png" } },
        // The user's file in other letters holds the new picture: no other bytes under the name.
        sChoice { "theUsersFileInOtherLettersWithTheSameBytes",
            { { "BoxA.obj", objNaming("BoxA.mtl") },
                { "BoxA.mtl", libraryNaming("BoxA-BoxA-Front.png") },
                { "BoxA-BoxA-Front.png", "old" }, { "boxa-boxa-front.png", "box" } },
            "BoxA.obj", { { "BoxA-BoxA-Front.png", "box" } }, { "BoxA-BoxA-Front.png" } },
        // A fold's dieline and size beside another model of the name: Q.dae's, which names
        // neither; its size file does.
        sChoice { "aFoldsSideFilesOfAnotherModel",
            { { "Q.dae", colladaNaming("Q-Q-Front.png") }, { "Q.eps", "pizza" },
                { "Q.json", sizeFileOf("Q.dae", "Q.eps") } },
            "Q.obj", { { "Q.eps", "sheet" }, { "Q.json", "size" } }, { "Q_1.eps", "Q_1.json" } },
        sChoice { "aFoldsSideFilesOfTheReplacedModel",
            { { "Q.glb", "old" }, { "Q.eps", "old" }, { "Q.json", sizeFileOf("Q.glb", "Q.eps") } },
            "Q.glb", { { "Q.eps", "new" }, { "Q.json", "size" } }, { "Q.eps", "Q.json" } },
        // Q.obj's own under the next names, Q.dae's under the first.
        sChoice { "theReplacedModelsSideFilesUnderTheNextNames",
            { { "Q.dae", "model" }, { "Q.eps", "pizza" },
                { "Q.json", sizeFileOf("Q.dae", "Q.eps") }, { "Q.obj", objNaming("Q.mtl") },
                { "Q_1.eps", "sheet" }, { "Q_1.json", sizeFileOf("Q.obj", "Q_1.eps") } },
            "Q.obj", { { "Q.eps", "new" }, { "Q.json", "size" } }, { "Q_1.eps", "Q_1.json" } },
        // One dieline of the same bytes for two models: the other still uses it.
        sChoice { "aSharedDielineAnotherModelUsesToo",
            { { "Q.dae", "model" }, { "Q.glb", "model" }, { "Q.eps", "pizza" },
                { "Q.json", sizeFileOf("Q.dae", "Q.eps") },
                { "Q_1.json", sizeFileOf("Q.glb", "Q.eps") } },
            "Q.dae", { { "Q.eps", "new" }, { "Q.json", "size" } }, { "Q_1.eps", "Q.json" } },
        // q.glb's files, and Q.glb exported: another model in other letters.
        sChoice { "aFoldsSideFilesOfAModelInOtherLetters",
            { { "q.glb", "model" }, { "Q.glb", "model" }, { "q.eps", "pizza" },
                { "q.json", sizeFileOf("q.glb", "q.eps") } },
            "Q.glb", { { "Q.eps", "new" }, { "Q.json", "size" } }, { "Q_1.eps", "Q_1.json" } },
        // The model the size file names is gone: its files are nobody's to replace.
        sChoice { "aFoldsSideFilesOfAModelThatIsGone",
            { { "Q.eps", "pizza" }, { "Q.json", sizeFileOf("Q.glb", "Q.eps") } }, "Q.glb",
            { { "Q.eps", "new" }, { "Q.json", "size" } }, { "Q_1.eps", "Q_1.json" } },
        // A layout, or any other JSON file of the user's, records nothing.
        sChoice { "theUsersJsonBesideTheReplacedModel",
            { { "Q.glb", "old" }, { "Q.json", R"({"canvas": {"width": 1, "height": 1}})" } },
            "Q.glb", { { "Q.json", "size" } }, { "Q_1.json" } }),
    [](const auto &row) { return std::string(row.param.name); });

// ---- The road's users ----

// A folder holding every name the search may try but its last takes that last one; holding the
// last too, the search stops and says so, in a folder that can be listed and in a drop box,
// where each name is asked for.
TEST(SideFileChooserBound, takesTheLastNameItMayTryAndSaysSoPastIt)
{
    using toolbox::qt::files::kMostNamesTried;
    for (const bool listed : { true, false }) {
        SCOPED_TRACE(listed ? "listed" : "drop box");
        const QDir folder(QDir(qv::test::privateRoot())
                              .filePath(listed ? QStringLiteral("bound-listed")
                                               : QStringLiteral("bound-drop-box")));
        ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder.path());
        qv::test::writeAll(folder.filePath(QStringLiteral("Q.mtl")), "another model's");
        for (int n = 1; n < kMostNamesTried - 1; ++n)
            qv::test::writeAll(folder.filePath(QStringLiteral("Q_%1.mtl").arg(n)), "another");
        QString last;
        QString past;
        const auto chooseTwice = [&] {
            app::exporter::MemoryFiles files;
            app::exporter::SideFileChooser chooser(folder.filePath(QStringLiteral("Q.obj")), files);
            last = chooser.choose(QStringLiteral("Q.mtl"), QByteArray("ours"));
            try {
                past = chooser.choose(QStringLiteral("Q.mtl"), QByteArray("ours too"));
            } catch (const toolbox::qt::files::WriteError &error) {
                past = error.message();
            }
        };
        if (listed) {
            chooseTwice();
        } else {
            ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0300), 0);
            qv::test::runWithoutPrivileges(chooseTwice);
            ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0700), 0);
        }
        EXPECT_EQ(last, QStringLiteral("Q_%1.mtl").arg(kMostNamesTried - 1));
        EXPECT_EQ(past,
            QStringLiteral("Can't find a free name for '%1': the first %2 names are all taken.")
                .arg(folder.filePath(QStringLiteral("Q.mtl")))
                .arg(kMostNamesTried));
        QDir(folder).removeRecursively();
    }
}

// The sources under app/ and tools/ that write output files, relative to the repository.
QStringList outputFileWriters()
{
    const QRegularExpression write(QStringLiteral(R"(\b\w*(files|Files|folder)\.(add|create)\()"));
    return qv::test::sourcesMatching({ "app", "tools" }, { "*.cpp" }, write);
}

// The sources under app/ and tools/ that make a SideFileChooser of their own, relative to the
// repository.
QStringList chooserUsers()
{
    const QRegularExpression made(QStringLiteral(R"(\bSideFileChooser\s+\w+\s*[;({])"));
    return qv::test::sourcesMatching({ "app", "tools" }, { "*.cpp", "*.h" }, made);
}

TEST(SideFileNamesRoad, everyWriterOfOutputFilesIsKnownAndSideFilesAreChosen)
{
    // Writers of side files beside a model: their names go through SideFileChooser.
    const QStringList sideFileWriters = { "app/exporter/Collada.cpp", "app/exporter/OBJ.cpp",
        "app/shell/batch/CommandLineFoldJSON.cpp" };
    // Writers of the model file alone, of files the caller named, or of the output set itself.
    const QStringList otherWriters = {
        "app/dieline/package/PackageDataProvider.cpp", // a file package, named by the user
        "app/exporter/FolderFiles.cpp", // the output set
        "app/exporter/GLB.cpp", // the model file
        "app/exporter/HTML.cpp", // the page
        "app/exporter/IExporter.cpp", // the names an exporter's own map holds
        "app/exporter/Manager.cpp", // the names of a map an export returned
        "app/exporter/U3D.cpp", // the model file
    };
    QStringList known = sideFileWriters + otherWriters;
    known.sort();
    EXPECT_EQ(outputFileWriters(), known)
        << "a new writer of output files: if it writes side files, it chooses their names "
           "with SideFileChooser";
    EXPECT_EQ(chooserUsers(), sideFileWriters)
        << "every writer of side files, and no other source, makes a SideFileChooser";
}

} // namespace
