#include "toolbox/qt/files/SettingsFile.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>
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

std::unique_ptr<QSettings> SettingsFile::prepared(std::unique_ptr<QSettings> settings)
{
    // Before the first value is read: QSettings decodes a part of the file when it is first
    // asked for, with the codec it has then.
    settings->setIniCodec(settingsCodec());
    bool repaired = false;
    for (const QString &key : settings->allKeys()) {
        const QVariant value = settings->value(key);
        if (value.userType() == QMetaType::QString) {
            const QString meant = repairedText(value.toString());
            if (meant != value.toString()) {
                settings->setValue(key, meant);
                repaired = true;
            }
        } else if (value.userType() == QMetaType::QStringList) {
            QStringList items = value.toStringList();
            for (QString &item : items)
                item = repairedText(item);
            if (items != value.toStringList()) {
                settings->setValue(key, items);
                repaired = true;
            }
        }
    }
    if (repaired)
        settings->sync();
    return settings;
}

} // namespace toolbox::qt::files
