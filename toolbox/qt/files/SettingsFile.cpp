#include "toolbox/qt/files/SettingsFile.h"

#include "toolbox/qt/files/FolderLock.h"
#include "toolbox/qt/files/ReplacementFile.h"
#include "toolbox/qt/files/WriteError.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCodec>

namespace toolbox::qt::files {

namespace {

// Decodes each run of bytes QSettings hands it (the text between escapes, quotes and
// separators, which are ASCII, so a run never splits a character) as UTF-8, or as Latin-1 when
// the run is no valid UTF-8; encodes UTF-8. QSettings encodes a value one UTF-16 unit at a
// time, so the first half of a surrogate pair waits, on its thread, for the second. Qt owns a
// codec once it is made.
class Utf8OrLatin1Codec final : public QTextCodec
{
public:
    QByteArray name() const override { return QByteArrayLiteral("x-quorvel-utf-8-or-latin-1"); }
    int mibEnum() const override { return -106; }

protected:
    QString convertToUnicode(const char *in, int length, ConverterState *) const override
    {
        QTextCodec::ConverterState strict;
        const QString text = m_utf8->toUnicode(in, length, &strict);
        if (strict.invalidChars == 0 && strict.remainingChars == 0)
            return text;
        return QString::fromLatin1(in, length);
    }

    QByteArray convertFromUnicode(const QChar *in, int length, ConverterState *) const override
    {
        static thread_local QChar pendingHigh;
        QString text;
        if (!pendingHigh.isNull()) {
            text.append(pendingHigh);
            pendingHigh = QChar();
        }
        text.append(in, length);
        if (!text.isEmpty() && text.at(text.size() - 1).isHighSurrogate()) {
            pendingHigh = text.at(text.size() - 1);
            text.chop(1);
        }
        return text.toUtf8();
    }

private:
    QTextCodec *m_utf8 = QTextCodec::codecForMib(106);
};

QTextCodec *settingsCodec()
{
    static QTextCodec *const codec = new Utf8OrLatin1Codec;
    return codec;
}

// The bytes of the file at `path`; none when there is no file.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw WriteError(WriteError::Write, path, file.errorString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw WriteError(WriteError::Write, path, file.errorString());
    return content;
}

} // namespace

std::unique_ptr<QSettings> SettingsFile::open()
{
    return open(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

std::unique_ptr<QSettings> SettingsFile::open(
    const QString &organization, const QString &application)
{
    return prepared(std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, organization, application));
}

std::unique_ptr<QSettings> SettingsFile::open(const QString &iniPath)
{
    return prepared(std::make_unique<QSettings>(iniPath, QSettings::IniFormat));
}

QString SettingsFile::repairedText(const QString &text)
{
    bool beyondAscii = false;
    for (const QChar unit : text) {
        if (unit.unicode() > 0xFF)
            return text;
        beyondAscii = beyondAscii || unit.unicode() >= 0x80;
    }
    if (!beyondAscii)
        return text;
    const QByteArray bytes = text.toLatin1();
    QTextCodec::ConverterState strict;
    const QString typed
        = QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &strict);
    return strict.invalidChars == 0 && strict.remainingChars == 0 ? typed : text;
}

QVariant SettingsFile::value(const QSettings &store, const QString &key, const QVariant &def)
{
    const QVariant stored = store.value(key, def);
    if (stored.userType() == QMetaType::QString)
        return repairedText(stored.toString());
    if (stored.userType() == QMetaType::QStringList) {
        QStringList items = stored.toStringList();
        for (QString &item : items)
            item = repairedText(item);
        return items;
    }
    return stored;
}

void SettingsFile::write(QSettings &store, const std::function<void(QSettings &)> &change)
{
    const QString path = QFileInfo(store.fileName()).absoluteFilePath();
    const FolderLock lock(QFileInfo(path).absolutePath());
    // Opened first: a read-only file or folder, or a folder in the file's place, is refused
    // with its reason before anything is made.
    ReplacementFile replacement(path);
    const QByteArray before = contentOf(path);

    // QSettings writes only files: the change is made to a copy in a folder of this process.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw WriteError(WriteError::Write, path, scratch.errorString());
    const QString copyPath = scratch.filePath(QStringLiteral("settings.conf"));
    {
        QFile copy(copyPath);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(before) != before.size()
            || !copy.flush())
            throw WriteError(WriteError::Write, path, copy.errorString());
    }
    {
        const std::unique_ptr<QSettings> copy
            = prepared(std::make_unique<QSettings>(copyPath, QSettings::IniFormat));
        repairValues(*copy);
        change(*copy);
        copy->sync();
        if (copy->status() != QSettings::NoError)
            throw WriteError(WriteError::Write, path, QString());
    }
    const QByteArray after = contentOf(copyPath);
    if (after == before)
        return;

    if (replacement.write(after) != after.size())
        replacement.writeFailed();
    replacement.commit();
    // The stores of the process take the change as QSettings keeps changes, in values of the
    // types given, and write the same content once more.
    repairValues(store);
    change(store);
    store.sync();
}

std::unique_ptr<QSettings> SettingsFile::prepared(std::unique_ptr<QSettings> settings)
{
    // Before the first value is read: QSettings decodes a part of the file when it is first
    // asked for, with the codec it has then.
    settings->setIniCodec(settingsCodec());
    return settings;
}

void SettingsFile::repairValues(QSettings &store)
{
    for (const QString &key : store.allKeys()) {
        const QVariant stored = store.value(key);
        const QVariant meant = value(store, key, QVariant());
        if (meant != stored)
            store.setValue(key, meant);
    }
}

} // namespace toolbox::qt::files
