// Every file the program writes goes through the checked road of toolbox/qt/files
// (ReplacementFile, FileSet, makeFolders), whose WriteError names the file and the system's
// reason in the user's language. The sources are searched for the calls that write past it: a
// file, folder, copy, rename or settings write in a file not listed below fails this test, so
// a new writer that bypasses the road (and so reports "failed" without saying where or why) is
// caught when it is written.
#include "tests/support/SourceFiles.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

namespace {

// The files that write past the road, each with the reason it may.
const std::map<QString, const char *> kAllowed = {
    { QStringLiteral("toolbox/qt/files/ReplacementFile.cpp"), "the road: one file replaced" },
    { QStringLiteral("toolbox/qt/files/Folders.cpp"), "the road: folders made" },
    { QStringLiteral("toolbox/logger/log.cpp"),
        "the log file, opened before anything can be shown, shared with the plug-in (no Qt)" },
    { QStringLiteral("toolbox/logger/privateFolder.cpp"),
        "the log's private folder, made before anything can be shown (no Qt)" },
    { QStringLiteral("app/crash/ExceptionHandler.cpp"),
        "the crash dump, written inside a signal handler with async-signal-safe calls only" },
    { QStringLiteral("app/crash/BreakpadLib.cpp"),
        "the crashed run's log copied beside its dump; an existing copy is kept" },
    { QStringLiteral("app/installer/PluginsInstaller.cpp"),
        "the install plan, a temporary file in a folder of its own that the user never sees, "
        "and the plug-in links, each failure listed in the installer's report" },
    { QStringLiteral("toolbox/qt/model/serializer/Xml.cpp"),
        "writes the document into the device it is given, never a file of its own" },
    { QStringLiteral("app/rendering/vantrel/Renderer.cpp"),
        "the render job's private folder, made by mkdir to tell a taken name; its failure is "
        "the road's WriteError" },
    { QStringLiteral("toolbox/qt/files/SettingsFile.cpp"),
        "a private copy of the settings file that QSettings changes: the file itself is "
        "replaced through ReplacementFile before QSettings writes the same content once more" },
    { QStringLiteral("app/common/PaperTypes.cpp"),
        "a copy of an unreadable preset file kept aside; its failure is the road's WriteError" },
    { QStringLiteral("translation/TranslationsPresenter.cpp"),
        "a user translation renamed; its failure is the road's WriteError" },
};

// The program's own code; tools/ and the plug-in (its own deliverable) are not.
const QStringList kFolders = { QStringLiteral("app"), QStringLiteral("toolbox"),
    QStringLiteral("translation"), QStringLiteral("qmlui"), QStringLiteral("fold") };

// The calls that write a file or a folder whatever the object: a file replaced, a temporary
// file, a folder made, a C or C++ file stream, a file copied, renamed or linked, a settings
// store made, an image saved to a path.
const QRegularExpression kWriting(QStringLiteral(
    R"(\bQSaveFile\b|\bQTemporaryFile\b|\bmkpath\(|\bmkdir\(|std::ofstream|\bfopen\(|)"
    R"(\bQFile::(copy|rename|link)\(|make_unique<QSettings>|\bQSettings\s+\w+|)"
    R"(::open\([^;]*\bO_(WRONLY|RDWR|CREAT)\b|)"
    R"(\.save\(\s*[A-Za-z_][\w.]*(\(\))?\s*[,)])"));
// An open for writing, and a copy, rename or link of a QFile, by the object's name.
const QRegularExpression kOpenForWriting(
    QStringLiteral(R"((\w+)(\.|->)open\([^)]*\b(WriteOnly|ReadWrite|Append)\b)"));
const QRegularExpression kFileMove(QStringLiteral(R"((\w+)\.(copy|rename|link)\()"));
// The names of the file's devices in memory, which write no file, and of its QFile objects.
const QRegularExpression kBuffer(
    QStringLiteral(R"(\bQBuffer\s+(\w+)|(\w+)\s*=\s*std::make_unique<QBuffer>)"));
const QRegularExpression kFile(QStringLiteral(R"(\bQFile\s+(\w+))"));

QSet<QString> namesDeclared(const QRegularExpression &declaration, const QString &text)
{
    QSet<QString> names;
    auto it = declaration.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        names.insert(match.captured(1).isEmpty() ? match.captured(2) : match.captured(1));
    }
    return names;
}

struct sWrite
{
    QString file;
    int line;
    QString text;
};

// The lines of `text` that write, comments left out.
std::vector<sWrite> writesIn(const QString &file, const QString &text)
{
    const QSet<QString> buffers = namesDeclared(kBuffer, text);
    const QSet<QString> files = namesDeclared(kFile, text);
    std::vector<sWrite> writes;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString code = lines[i].section(QStringLiteral("//"), 0, 0);
        const auto open = kOpenForWriting.match(code);
        const auto move = kFileMove.match(code);
        if (kWriting.match(code).hasMatch()
            || (open.hasMatch() && !buffers.contains(open.captured(1)))
            || (move.hasMatch() && files.contains(move.captured(1))))
            writes.push_back({ file, i + 1, lines[i].trimmed() });
    }
    return writes;
}

TEST(WriteRoad, everyWriterOfTheProgramGoesThroughTheCheckedRoadOrIsListed)
{
    QSet<QString> writers;
    const std::map<QString, QString> sources = qv::test::sourcesUnder(kFolders, { "*.cpp", "*.h" });
    for (const auto &[file, text] : sources) {
        for (const sWrite &write : writesIn(file, text)) {
            writers.insert(write.file);
            EXPECT_TRUE(kAllowed.count(write.file))
                << write.file.toStdString() << ":" << write.line
                << ": writes past the checked road (toolbox/qt/files), so its failure "
                   "would not say where and why: "
                << write.text.toStdString();
        }
    }
    EXPECT_GT(sources.size(), 500u) << "the search found too few sources to be trusted";
    for (const auto &[file, why] : kAllowed)
        EXPECT_TRUE(writers.contains(file)) << "listed but writes nothing: " << file.toStdString();
}

} // namespace
