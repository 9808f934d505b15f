// The batch fold with a settings file it cannot write, run as a process the way a build server
// runs it: read-only, and in a folder that is not writable, as the system makes them (a
// read-only mount for root) and as a user meets them (the permission bits, for a program without
// privileges). It folds as always, says on standard error what it could not keep and leaves the
// file as it was, byte for byte.
#include "tests/support/ReadOnlyPlace.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WithoutPrivileges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

using qv::test::ReadOnlyPlace;

struct sWay
{
    const char *what;
    bool folder; // the file's folder made read-only, else the file
    bool asAUser; // the permission bits, met by a program without privileges
};

void PrintTo(const sWay &way, std::ostream *out) { *out << way.what; }

// Typed by hand: UTF-8, and a marker name an earlier version wrote escaped byte by byte.
const QByteArray kSettings = "[General]\n"
                             "Language=\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9\n"
                             "TopMarkerName=\\xd0\\x92\\xd0\\xb5\\xd1\\x80\\xd1\\x85\n"
                             "CutSpotColor = Cut\n";

class BatchFoldSettingsTest : public ::testing::TestWithParam<sWay>
{
protected:
    void SetUp() override
    {
        m_root = QDir(qv::test::privateRoot())
                     .filePath(QStringLiteral("batch-settings/") + GetParam().what);
        QDir(m_root).removeRecursively();
        for (const char *folder : { "config/Quillbarrow", "out", "tmp" })
            ASSERT_TRUE(QDir(m_root).mkpath(QString::fromLatin1(folder)));
    }

    void TearDown() override { QDir(m_root).removeRecursively(); }

    QString settingsFile() const
    {
        return m_root + QStringLiteral("/config/Quillbarrow/Quorvel.conf");
    }

    QString m_root;
};

// The fold keeps the switch of the update check's betas; where it is stored already there is
// nothing to keep, else the refusal is said on standard error, once, and the fold goes on.
TEST_P(BatchFoldSettingsTest, foldsAsAlwaysSaysWhatItCouldNotKeepAndLeavesTheFileAsItWas)
{
    const sWay &way = GetParam();
    const QString file = settingsFile();
    for (const bool kept : { false, true }) {
        SCOPED_TRACE(kept ? "stored already" : "to keep");
        const QByteArray typed = kSettings
            + (kept ? QByteArray("\n[UpdateChecker]\nIncludingBetas=1\n") : QByteArray());
        qv::test::writeAll(file, typed);
        const auto readOnly
            = std::make_unique<ReadOnlyPlace>(way.folder ? QFileInfo(file).path() : file,
                way.asAUser ? ReadOnlyPlace::eWay::Bits : ReadOnlyPlace::eWay::AsTheSystemAllows);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root + QStringLiteral("/config"));
        environment.insert(QStringLiteral("TMPDIR"), m_root + QStringLiteral("/tmp"));
        const QString model = m_root + QStringLiteral("/out/box.obj");
        QFile::remove(model);
        const QStringList arguments { QStringLiteral(QV_QUORVEL_EXE), QStringLiteral("--fold"),
            QStringLiteral("--layout=" QV_SAMPLES "/30x30 Pizza Box.json"),
            QStringLiteral("--output=") + model };
        const QStringList command = way.asAUser
            ? qv::test::commandWithoutPrivileges(arguments.front(), arguments.mid(1))
            : arguments;
        QProcess fold;
        fold.setProcessEnvironment(environment);
        fold.start(command.front(), command.mid(1));
        ASSERT_TRUE(fold.waitForFinished(120000));
        const QString out = QString::fromUtf8(fold.readAllStandardOutput());
        const QString error = QString::fromUtf8(fold.readAllStandardError());

        EXPECT_EQ(fold.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(fold.exitCode(), 0) << out.toStdString() << error.toStdString();
        EXPECT_TRUE(QFileInfo(model).size() > 0) << out.toStdString() << error.toStdString();
        const QString said = QStringLiteral("The settings were not saved.\n"
                                            "Can't open the file '%1' for writing: %2.")
                                 .arg(file, readOnly->reason());
        EXPECT_EQ(error.count(said), kept ? 0 : 1) << error.toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("Quorvel.conf"))) << out.toStdString();
        EXPECT_EQ(qv::test::readAll(file), typed);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, BatchFoldSettingsTest,
    ::testing::Values(sWay { "readOnlyFile", false, false }, sWay { "readOnlyFolder", true, false },
        sWay { "readOnlyFileMetByAUser", false, true },
        sWay { "readOnlyFolderMetByAUser", true, true }),
    [](const ::testing::TestParamInfo<sWay> &row) { return std::string(row.param.what); });

} // namespace
