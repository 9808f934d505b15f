#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QSettings;

namespace toolbox::qt::files {

// The one way the program opens its settings file (~/.config/<organisation>/<application>.conf
// on Linux, for the names on the application object), or another INI file kept the same way,
// and the one way it writes it. Qt reads and writes INI files as Latin-1 unless told otherwise;
// these are UTF-8, so a value typed into the file with an editor reads as typed and stays so
// when the program writes the file again. What earlier versions wrote reads the same (`value`):
// Qt's escapes of UTF-16 units ("\x420") mean what they meant, a value that was typed in UTF-8
// and written back escaped byte by byte ("\xd0\xa0") is read, and written again, as the UTF-8
// it was typed in, and a file typed in Latin-1 still reads as Latin-1 where its bytes are no
// UTF-8. Every store made here shares the values of the others of the process. Changes go
// through `write`: QSettings writes a file with no word on a failed sync to the disk, and keeps
// a change it could not write to write it later, unasked. Any thread; each store on one.
class SettingsFile
{
public:
    // The file of the organisation and application named on the application object.
    static std::unique_ptr<QSettings> open();
    // The native file of the user's settings of `application` by `organization`.
    static std::unique_ptr<QSettings> open(const QString &organization, const QString &application);
    static std::unique_ptr<QSettings> open(const QString &iniPath);

    // The value of `key` in `store` as meant (texts and lists of texts through repairedText), or
    // `def` when the key is absent.
    static QVariant value(const QSettings &store, const QString &key, const QVariant &def);

    // Makes `change` to the settings file of `store`, as one replacement of the file: under a
    // lock on its folder, which the program's other writers of it (threads or processes) wait
    // for, the file as it is now is changed in a store of a private temporary copy, and the
    // copy's content replaces the file through ReplacementFile; then `store`, and so every store
    // of the file in the process, takes the change. A change that leaves the content as it was
    // writes nothing.
    // Throws WriteError naming the file and the system's reason (a read-only file or folder, a
    // full disk, a failed sync); the file and every store stay as they were then.
    static void write(QSettings &store, const std::function<void(QSettings &)> &change);

    // `text` as meant when it was typed in UTF-8 and read as Latin-1 (every unit below
    // U+0100, one at least U+0080, and those bytes valid UTF-8); otherwise `text` unchanged.
    static QString repairedText(const QString &text);

private:
    // Gives the store the file's codec.
    static std::unique_ptr<QSettings> prepared(std::unique_ptr<QSettings> settings);
    // Stores again, as meant, the values of `store` earlier versions misread.
    static void repairValues(QSettings &store);
};

} // namespace toolbox::qt::files
