/*
 * Builds crash dumps byte by byte and checks two ways of reading them: the readDump() function and
 * the reader program, run as a process of its own. DumpBytes writes the header and chains records
 * onto it, sampleDump() fills in a crash without the End record, and the fixture saves the bytes
 * to a file for both readers. The program's exit code tells the outcomes apart: 0 for a whole
 * dump, 1 for a file it can't read as a dump, 2 for no argument, 3 for a dump cut short.
 */
#include "app/crash/DumpFile.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

using app::crash::eRecord;

class DumpBytes
{
public:
    DumpBytes()
    {
        m_bytes.append(app::crash::kDumpMagic, 8);
        append(app::crash::kDumpVersion);
        append(std::uint32_t(62));
    }
    // Copies the object's memory as it lies, so T has to be trivially copyable.
    template <typename T> void append(const T &value)
    {
        m_bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    DumpBytes &record(eRecord type, const QByteArray &payload)
    {
        return record(static_cast<std::uint32_t>(type), payload);
    }
    // Takes a bare number so that a test can write a type the reader doesn't know, such as 99.
    // Returning *this lets calls be chained.
    DumpBytes &record(std::uint32_t type, const QByteArray &payload)
    {
        append(app::crash::sRecordHeader { type, static_cast<std::uint32_t>(payload.size()) });
        m_bytes.append(payload);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

template <typename T> QByteArray raw(const T &value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

// Each value takes 8 bytes, so words({ 1, 2, 3 }) is a payload of 24 bytes.
QByteArray words(std::initializer_list<std::uint64_t> values)
{
    QByteArray bytes;
    for (std::uint64_t value : values)
        bytes.append(raw(value));
    return bytes;
}

// End is left out: one test adds it for a whole dump, another cuts the bytes for a broken one.
DumpBytes sampleDump()
{
    app::crash::sCrashRecord crash {};
    crash.signal = SIGSEGV;
    crash.code = SEGV_MAPERR;
    crash.address = 0x10;
    crash.pid = 100;
    crash.tid = 101;
    DumpBytes dump;
    dump.record(eRecord::Crash, raw(crash))
        .record(eRecord::ThreadName, "Thread (pooled)")
        .record(99, "a record of a later version")
        .record(eRecord::LogFile, "/tmp/Quorvel/application.txt")
        .record(eRecord::Registers, words({ 1, 2, 3 }))
        .record(eRecord::MemoryMap,
            // The code's file offset is a page below its place in the program, as linkers
            // that keep code on pages of its own lay it out.
            "003fe000-003ff000 r--p 00000000 08:01 42      /opt/quorvel/quorvel\n"
            "00400000-00401000 r-xp 00001000 08:01 42      /opt/quorvel/quorvel\n"
            "7f0000000000-7f0000001000 rw-p 00000000 00:00 0 \n")
        // A mapping's end is the first address past it.
        .record(eRecord::ReturnAddresses, words({ 0x400010, 0x7f0000000008, 0x400fff, 0x401000 }));
    return dump;
}

class DumpReaderTest : public ::testing::Test
{
protected:
    QString write(const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(QStringLiteral("dump.dmp"));
        QFile file(path);
        // WriteOnly truncates, so successive calls in a test replace the same file; the QFile
        // closes on return, before a reader opens it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    std::pair<int, QByteArray> runReader(const QStringList &arguments)
    {
        QProcess reader;
        reader.start(QStringLiteral(QV_CRASH_DUMP_READER), arguments);
        EXPECT_TRUE(reader.waitForFinished(qv::test::kPatienceMs));
        // Output comes before errors, which the startsWith() check on a cut dump relies on.
        return { reader.exitCode(),
            reader.readAllStandardOutput() + reader.readAllStandardError() };
    }

    QTemporaryDir m_folder;
};

TEST_F(DumpReaderTest, readsEveryRecordAndSkipsUnknownOnes)
{
    const QString path = write(sampleDump().record(eRecord::End, QByteArray()).bytes());
    const app::crash::sDump dump = app::crash::readDump(QFile::encodeName(path).toStdString());
    EXPECT_TRUE(dump.complete);
    ASSERT_TRUE(dump.crash);
    EXPECT_EQ(dump.crash->tid, 101);
    EXPECT_EQ(dump.threadName, "Thread (pooled)");
    EXPECT_EQ(dump.logFile, "/tmp/Quorvel/application.txt");
    EXPECT_EQ(dump.registers, (std::vector<std::uint64_t> { 1, 2, 3 }));

    const auto [code, text] = runReader({ path });
    EXPECT_EQ(code, 0);
    // Offsets count from the program's lowest mapping, not from the start of the file: 0x400010 -
    // 0x3fe000 = 0x2010 and 0x400fff - 0x3fe000 = 0x2fff. 0x401000 is the first address past the
    // code mapping, so it gets no name. The first register value belongs to r8 and the third to
    // r10.
    for (const char *line : { "Crash dump\n",
             "Signal: SIGSEGV (11), code SEGV_MAPERR (address not mapped), address "
             "0x0000000000000010\n",
             "Process 100, thread 101 \"Thread (pooled)\"\n", "Log: /tmp/Quorvel/application.txt\n",
             "  r8      0x0000000000000001\n", "  r10     0x0000000000000003\n",
             "  #0   0x0000000000400010  /opt/quorvel/quorvel+0x2010\n",
             "  #1   0x00007f0000000008  (anonymous)\n",
             "  #2   0x0000000000400fff  /opt/quorvel/quorvel+0x2fff\n",
             "  #3   0x0000000000401000\n", "Memory map:\n003fe000-003ff000" })
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.constData();
}

TEST_F(DumpReaderTest, aDumpCutShortIsPrintedAsFarAsItGoes)
{
    QByteArray bytes = sampleDump().bytes();
    // The last payload is four 8-byte words, 32 bytes, of which 27 remain; a record that isn't
    // whole is dropped, while those before it stay.
    bytes.chop(5); // inside the last record
    const QString path = write(bytes);
    const app::crash::sDump dump = app::crash::readDump(QFile::encodeName(path).toStdString());
    EXPECT_FALSE(dump.complete);
    EXPECT_EQ(dump.threadName, "Thread (pooled)");
    EXPECT_TRUE(dump.returnAddresses.empty());

    const auto [code, text] = runReader({ path });
    EXPECT_EQ(code, 3);
    EXPECT_TRUE(text.startsWith("Crash dump (cut short: the dump ends early)\n"))
        << text.constData();
}

struct BadCase
{
    const char *name;
    QByteArray bytes;
    const char *error;
};

TEST_F(DumpReaderTest, aFileThatIsNoDumpIsRefused)
{
    DumpBytes laterVersion;
    QByteArray later = laterVersion.bytes();
    // The version follows the 8 magic bytes; byte 8 is its lowest on a little-endian machine, so 1
    // becomes 2.
    later[8] = 2;
    const BadCase cases[] = { { "empty", QByteArray(), "is not a crash dump" },
        { "text", QByteArray("Quorvel 3.4.4, running on Linux\n"), "is not a crash dump" },
        { "later version", later, "is a crash dump of version 2, this reader knows version 1" } };
    for (const BadCase &c : cases) {
        const QString path = write(c.bytes);
        EXPECT_THROW(
            app::crash::readDump(QFile::encodeName(path).toStdString()), std::runtime_error)
            << c.name;
        const auto [code, text] = runReader({ path });
        EXPECT_EQ(code, 1) << c.name;
        EXPECT_TRUE(text.contains(c.error)) << c.name << ": " << text.constData();
    }
    EXPECT_EQ(runReader({ m_folder.filePath(QStringLiteral("missing.dmp")) }).first, 1);
    EXPECT_EQ(runReader({}).first, 2);
}

} // namespace
