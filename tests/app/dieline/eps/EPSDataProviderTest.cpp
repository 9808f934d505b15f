/*
 * Tests the export of a die drawing to an EPS file and the refusal to load one. The fixture gives
 * an element a box drawing, and push saves it through the provider and hands back the result that
 * the callback received. Written files are compared with the output of layoutToEps or searched for
 * expected text, and some are run through Ghostscript, so a gs program must be on the search path.
 * Spot colour names come from application settings, which the fixture removes to start from the
 * defaults. The failure tests check the message as well as what is left on disk.
 */
#include "app/dieline/eps/EPSDataProvider.h"
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/eps/PackageDieline.h"
#include "app/dieline/eps/layoutToEps.h"
#include "app/dieline/json/JsonLayout.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUndoStack>

using namespace app::dieline;
using app::dieline::eps::EPSDataProvider;
using app::model::QuorvelElement;

using qv::test::FileSizeLimit;
using qv::test::readAll;
using qv::test::writeAll;

namespace {

// A box outline with curved corners and creases, as a real die would have.
std::shared_ptr<quorvel::DieDrawing> boxDrawing()
{
    auto drawing = std::make_shared<quorvel::DieDrawing>();
    drawing->width = 300;
    drawing->height = 200;
    // Each segment has four points, and a straight edge repeats its ends as the inner two. The
    // first path has four segments that lead back to (10, 10); the second is a single open curve.
    drawing->cuts = { { { { 10, 10 }, { 10, 10 }, { 290, 10 }, { 290, 10 } },
                          { { 290, 10 }, { 300, 10 }, { 300, 20 }, { 290, 190 } },
                          { { 290, 190 }, { 290, 190 }, { 10, 190 }, { 10, 190 } },
                          { { 10, 190 }, { 10, 190 }, { 10, 10 }, { 10, 10 } } },
        { { { 100, 90 }, { 110, 80 }, { 120, 80 }, { 130, 90 } } } };
    // One fold has a positive number and filled strings, the other a negative number and empty
    // strings, so both forms go through the export.
    drawing->folds = { quorvel::Fold { 90, "lid", "1",
                           { { { 100, 10 }, { 100, 10 }, { 100, 190 }, { 100, 190 } } } },
        quorvel::Fold {
            -60, "", "", { { { 200, 10 }, { 200, 10 }, { 200, 190 }, { 200, 190 } } } } };
    return drawing;
}

struct Ghostscript
{
    // Stays -1 if gs can't be started, takes too long or crashes, so a check for 0 fails in those
    // cases too.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Interprets the file as a printer would, without output.
Ghostscript interpret(
    const QString &path, const char *device = "nullpage", const QString &output = QString())
{
    // Without -dBATCH and -dNOPAUSE gs would wait for input and run into the time limit. With -q
    // it prints no banner, which lets the tests demand empty output.
    QStringList arguments
        = { "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", QStringLiteral("-sDEVICE=") + device };
    if (!output.isEmpty())
        arguments << QStringLiteral("-sOutputFile=") + output;
    arguments << path;
    QProcess gs;
    gs.start(QStringLiteral("gs"), arguments);
    Ghostscript result;
    // False both when gs didn't start and when 60 seconds have passed. The caller then gets -1 and
    // empty texts, and QProcess ends a process that is still running when it is destroyed.
    if (!gs.waitForFinished(60000))
        return result;
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is turned into
    // -1.
    result.exitCode = gs.exitStatus() == QProcess::NormalExit ? gs.exitCode() : -1;
    result.out = gs.readAllStandardOutput();
    result.err = gs.readAllStandardError();
    return result;
}

class EPSProviderTest : public ::testing::Test
{
protected:
    // The model types are registered before the stack and the document exist, and the element is
    // created last because it needs the document.
    EPSProviderTest()
        : stack((app::model::registerModelTypes(), new QUndoStack))
        , document(stack)
        , folder(qv::test::privateRoot() + QStringLiteral("/eps-provider"))
    {
        // Files from an earlier run would spoil the checks on what a push leaves in the folder.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        app::settings()->removeValue(QStringLiteral("CutSpotColor"));
        app::settings()->removeValue(QStringLiteral("CreaseSpotColor"));
        element = app::model::createQuorvelElement(&document);
        element->dieline()->setDieline(boxDrawing());
    }

    std::shared_ptr<aux::Result> push(const QString &path, int *calls = nullptr)
    {
        std::shared_ptr<aux::Result> outcome;
        int count = 0;
        provider.save(element.get(), DielineId(QStringLiteral("eps://") + path),
            [&](std::shared_ptr<aux::Result> result) {
                ++count;
                outcome = std::move(result);
            });
        EXPECT_EQ(count, 1);
        return outcome;
    }

    toolbox::qt::model::UndoStackPtr stack;
    app::model::QuorvelDocument document;
    std::shared_ptr<QuorvelElement> element;
    EPSDataProvider provider;
    QString folder;
};

TEST_F(EPSProviderTest, offersPushOnlyAndRefusesEveryPull)
{
    EXPECT_EQ(provider.name(), QStringLiteral("EPS Exporter"));
    EXPECT_TRUE(provider.connections(eDirection::Pull).isEmpty());
    EXPECT_EQ(provider.connections(eDirection::Push),
        (QVariantList { QVariantMap {
            { "uri", QUrl(QStringLiteral("eps:///")) }, { "name", "EPS Exporter" } } }));
    EXPECT_TRUE(provider.isValidId(DielineId(QStringLiteral("eps:///x.eps"))));
    EXPECT_TRUE(provider.dielineName(nullptr).isEmpty());
    EXPECT_TRUE(provider.isEnabled());
    EXPECT_TRUE(provider.canSave());

    // An id with a path and one without are refused alike: one callback, no dieline and the same
    // message. The locals are declared inside the loop, so each id gets its own count.
    for (const char *id : { "eps:///tmp/a.eps", "eps:///" }) {
        int calls = 0;
        std::shared_ptr<Dieline> dieline;
        std::string message;
        provider.load(DielineId(QString::fromLatin1(id)), element.get(),
            [&](std::shared_ptr<Dieline> pulled, std::string text) {
                ++calls;
                dieline = pulled;
                message = text;
            });
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(dieline);
        EXPECT_EQ(message, "EPS provider does not support loading.");
    }

    // A PackageDieline made directly refuses as well, this time through the error in ElementResult
    // instead of a callback.
    const ElementResult refused = eps::PackageDieline(DielineId(QStringLiteral("eps:///a.eps")))
                                      .createElement(&document, nullptr);
    EXPECT_FALSE(refused.store);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->title(), QStringLiteral("Element construction failed"));
    EXPECT_EQ(refused.error->description(), QStringLiteral("EPS exporter can't load data."));
}

TEST_F(EPSProviderTest, savedFileOpensInGhostscriptWithTheSpotColours)
{
    const QString path = folder + QStringLiteral("/box.eps");
    writeAll(path, QByteArray(100000, '%')); // replaced completely
    const auto result = push(path);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok()) << result->description().toStdString();
    // Success carries code -1, while the failed save to an unwritable target reports 0, so a test
    // for zero would read both the wrong way round.
    EXPECT_EQ(result->code(), -1);

    const QByteArray eps = readAll(path);
    // The names are the defaults because the fixture removed both settings. Comparing all bytes
    // also catches remains of the longer old file.
    EXPECT_EQ(eps, eps::layoutToEps(*element->dieline()->dieline(), "Cut", "Crease"));
    // Crease is listed before Cut, and the second colour stands on a "%%+" line, the usual way to
    // continue a document comment.
    EXPECT_TRUE(eps.contains("%%CMYKCustomColor: 0.650004 0 1 0 (Crease)\n"
                             "%%+ 0 0.949996 0.919997 0 (Cut)\n"));
    EXPECT_TRUE(eps.contains("[/Separation (Cut) /DeviceCMYK"));
    EXPECT_TRUE(eps.contains("[/Separation (Crease) /DeviceCMYK"));

    // A readable file makes gs print nothing, so text on either stream counts as a failure even
    // when the exit code is 0.
    const Ghostscript gs = interpret(path);
    EXPECT_EQ(gs.exitCode, 0) << gs.out.constData();
    EXPECT_TRUE(gs.err.isEmpty()) << gs.err.constData();
    EXPECT_TRUE(gs.out.isEmpty()) << gs.out.constData();

    // The separation device shows that Ghostscript really paints the two named inks.
    const QString plates = folder + QStringLiteral("/plates.tif");
    // The tiffsep device writes one more file for each ink and puts its name in brackets after the
    // base name, so plates.tif is joined by plates(Cut).tif.
    const Ghostscript separated = interpret(path, "tiffsep", plates);
    EXPECT_EQ(separated.exitCode, 0) << separated.err.constData();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/plates(Cut).tif")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/plates(Crease).tif")));
}

TEST_F(EPSProviderTest, hostileSpotColourNamesStayStringsInGhostscript)
{
    // Unescaped, these would close the string and run "quit" / an undefined name.
    app::settings()->set(
        QStringLiteral("CutSpotColor"), QStringLiteral("  Cut) undefinedname (  "));
    // Combines a backslash, closing brackets, a line break followed by an end-of-file mark, and a
    // character of two UTF-8 bytes.
    app::settings()->set(QStringLiteral("CreaseSpotColor"),
        QString::fromUtf8("Crease\\ ) } ] quit\n%%EOF (\xC3\xA9"));
    const QString path = folder + QStringLiteral("/hostile.eps");
    const auto result = push(path);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->ok()) << result->description().toStdString();

    const QByteArray eps = readAll(path);
    // The outer blanks are dropped and each bracket gets a backslash, so the name reads Cut\)
    // undefinedname \( in the file.
    EXPECT_TRUE(eps.contains("[/Separation (Cut\\) undefinedname \\() /DeviceCMYK"))
        << "trimmed and escaped";
    // This searches the whole file, so the exporter's own text may not contain a line starting
    // with %%EOF either.
    EXPECT_FALSE(eps.contains("\n%%EOF"));
    const Ghostscript gs = interpret(path);
    EXPECT_EQ(gs.exitCode, 0) << gs.out.constData();
    EXPECT_TRUE(gs.err.isEmpty()) << gs.err.constData();
    EXPECT_TRUE(gs.out.isEmpty()) << gs.out.constData();
}

struct SpotSettingCase
{
    const char *what;
    // False leaves the key unset and value unused, which keeps "never stored" apart from "stored
    // as empty".
    bool stored;
    const char *value;
    const char *name;
};

void PrintTo(const SpotSettingCase &c, std::ostream *out) { *out << c.what; }

class SpotColorSettingTest : public EPSProviderTest,
                             public ::testing::WithParamInterface<SpotSettingCase>
{
};

// Only the ends are trimmed: "  Knife Line " keeps its inner space. A name that is empty after
// trimming gives the default, so blanks alone end as "Cut". The result is UTF-8, with two bytes
// for the last letter of the utf8 case.
TEST_P(SpotColorSettingTest, readsTheTrimmedNameOrTheDefault)
{
    const SpotSettingCase &c = GetParam();
    if (c.stored)
        app::settings()->set(QStringLiteral("CutSpotColor"), QString::fromUtf8(c.value));
    EXPECT_EQ(eps::readSpotColorSetting(QStringLiteral("CutSpotColor"), QStringLiteral("Cut")),
        std::string(c.name));
}

INSTANTIATE_TEST_SUITE_P(Settings, SpotColorSettingTest,
    ::testing::Values(SpotSettingCase { "unset", false, "", "Cut" },
        SpotSettingCase { "empty", true, "", "Cut" },
        SpotSettingCase { "blank", true, "  \t ", "Cut" },
        SpotSettingCase { "padded", true, "  Knife Line ", "Knife Line" },
        SpotSettingCase { "utf8", true, "Stanzlinie \xC3\xBC", "Stanzlinie \xC3\xBC" }),
    qv::test::NameFromWhat());

// Tries two targets that can't be opened: one in a folder that doesn't exist and one that is
// itself a folder.
TEST_F(EPSProviderTest, unwritableTargetFailsWithTheFileName)
{
    const QString missing = folder + QStringLiteral("/missing/box.eps");
    for (const QString &path : { missing, folder + QStringLiteral("/is-a-folder") }) {
        SCOPED_TRACE(path.toStdString());
        // Runs in both passes, which does no harm because mkpath also succeeds when the folder is
        // already there.
        QDir().mkpath(folder + QStringLiteral("/is-a-folder"));
        const auto result = push(path);
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->ok());
        EXPECT_EQ(result->code(), 0);
        EXPECT_EQ(result->title(), QStringLiteral("Failed to save EPS"));
        // Both marks are filled by one arg call, so a path that happened to contain "%2" would not
        // be changed by the second text.
        EXPECT_EQ(result->description(),
            QStringLiteral("Can't open the file '%1' for writing: %2.")
                .arg(path,
                    path == missing ? QStringLiteral("No such file or directory")
                                    : QStringLiteral("Filename refers to a directory")));
        EXPECT_TRUE(result->url().isEmpty());
    }
    // A failed save must not create the missing folder on the way.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/missing")));
}

TEST_F(EPSProviderTest, aShortWriteFailsThePushAndKeepsTheOldFile)
{
    auto big = boxDrawing();
    // Adds 2000 short cuts so that the output grows well past the 4096 limit set below.
    for (int i = 0; i < 2000; ++i)
        big->cuts.push_back(
            { { { double(i), 0 }, { double(i), 0 }, { double(i), 1 }, { double(i), 1 } } });
    element->dieline()->setDieline(big);
    const QString path = folder + QStringLiteral("/kept.eps");
    writeAll(path, "old content");

    std::shared_ptr<aux::Result> result;
    {
        // The inner block ends the guard's life right after the push, so the reads and checks that
        // follow run outside it.
        const qv::test::FileSizeLimit limit(4096);
        result = push(path);
    }
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok());
    EXPECT_EQ(result->title(), QStringLiteral("Failed to save EPS"));
    EXPECT_EQ(result->description(),
        QStringLiteral("Can't write the file '%1': File too large.").arg(path));
    // The old text survives only if the target isn't touched before the new data is completely
    // written. The folder listing then shows that no partial file was left beside it.
    EXPECT_EQ(readAll(path), QByteArray("old content"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { "kept.eps" });
}

} // namespace
