#pragma once

#include <QByteArray>
#include <QString>

#include <map>

#include <sys/resource.h>

namespace qv::test {

// The whole file; empty when it cannot be read.
QByteArray readAll(const QString &path);
// Writes the file, failing the running test when it cannot.
void writeAll(const QString &path, const QByteArray &bytes);
// Writes the program `path`, a script (its first line "#!" and its interpreter), in place of
// any file there, also one its owner may not write, and lets its owner run it: a stand-in for a
// program the code under test starts. Fails the running test when it cannot.
void writeProgram(const QString &path, const QByteArray &script);
// Every file and folder under `folder`, hidden ones too, by its path relative to `folder`:
// files with their bytes, folders as "(folder)". What a check that nothing was written compares.
std::map<QString, QByteArray> entriesUnder(const QString &folder);

// A file name of exactly `bytes` bytes in UTF-8 ending in `suffix`: Latin letters, or Cyrillic
// ones (two bytes each, one Latin letter where the count is odd).
QString nameOfBytes(int bytes, const QString &suffix, bool cyrillic);

// A grey PNG of `width` x `height` pixels, all black, compressed as far as PNG goes: 46000 x
// 46000 pixels take 2 MB. Made row by row, never whole in memory.
QByteArray blackPng(quint32 width, quint32 height);

// Lowers the process's file size limit for its lifetime, so writes beyond it fail as on a
// full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace qv::test
