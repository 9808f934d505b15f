/*
 * File helpers for tests: reading, writing and listing files, building names and images of exact
 * dimensions, and limiting how large a file may grow. writeProgram() and entriesUnder() rest on
 * writeAll() and readAll(). FileSizeLimit changes state of the whole process and puts it back in
 * its destructor.
 */
#include "tests/support/TestFiles.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

#include <zlib.h>

namespace qv::test {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE leaves only this function, so a caller goes on after a failure unless it checks
    // for one itself.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

void writeProgram(const QString &path, const QByteArray &script)
{
    // Opening a write-protected file for writing would fail for a plain user, while removing it
    // needs only write access to its folder.
    QFile::remove(path);
    writeAll(path, script);
    EXPECT_TRUE(QFile::setPermissions(
        path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        << path.toStdString();
}

std::map<QString, QByteArray> entriesUnder(const QString &folder)
{
    std::map<QString, QByteArray> entries;
    for (QDirIterator it(folder,
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
             QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        entries[QDir(folder).relativeFilePath(path)]
            = QFileInfo(path).isDir() ? QByteArray("(folder)") : readAll(path);
    }
    return entries;
}

QString nameOfBytes(int bytes, const QString &suffix, bool cyrillic)
{
    // The suffix counts towards the total, so bytes must be at least its UTF-8 length. For 11
    // bytes with ".txt" the stem is 7: three Cyrillic letters make 6 bytes, one Latin letter the
    // seventh, and the suffix adds 4.
    const int stem = bytes - suffix.toUtf8().size();
    if (!cyrillic)
        return QString(stem, QLatin1Char('q')) + suffix;
    return QString(stem / 2, QChar(0x0416)) + QString(stem % 2, QLatin1Char('q')) + suffix;
}

QByteArray blackPng(quint32 width, quint32 height)
{
    // Builds one PNG chunk: length, type, data, CRC. The length counts the data alone, while the
    // CRC covers type and data. QDataStream writes big-endian by default, as PNG requires.
    const auto chunk = [](const char *type, const QByteArray &data) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(data.size());
        const QByteArray body = QByteArray(type) + data;
        out.writeRawData(body.constData(), body.size());
        out << quint32(
            crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size())));
        return bytes;
    };
    // Width, height, 8 bits of grey, deflate, adaptive filters, no interlace.
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out << width << height << quint8(8) << quint8(0) << quint8(0) << quint8(0) << quint8(0);

    z_stream stream {};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    // The same zeroed row is fed for every line: filter type 0 means unfiltered, and grey 0 is
    // black.
    QByteArray row(int(width) + 1, '\0'); // the filter byte, then the pixels
    QByteArray compressed;
    char buffer[1 << 16];
    // Runs one pass more than there are rows; that last pass has no input and only finishes the
    // stream.
    for (quint32 y = 0; y <= height; ++y) {
        const bool last = y == height;
        // deflate advances next_in as it consumes input, so the pointer is set back to the row's
        // start for each line.
        stream.next_in = last ? nullptr : reinterpret_cast<Bytef *>(row.data());
        stream.avail_in = last ? 0 : uInt(row.size());
        // A completely filled buffer means more output may be waiting, so deflate is called again
        // until it leaves space unused.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(buffer, int(sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed)
        + chunk("IEND", {});
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // Beyond the limit the kernel would stop the process with SIGXFSZ; ignored, the write fails.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limited = m_old;
    // Only the soft limit is lowered. The hard one stays, so the destructor may raise the soft
    // limit again without privileges.
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
}

FileSizeLimit::~FileSizeLimit()
{
    // The limit is restored before the signal handler, so no write can meet the lowered limit with
    // SIGXFSZ no longer ignored.
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

} // namespace qv::test
