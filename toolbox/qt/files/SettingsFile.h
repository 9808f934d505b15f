#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace toolbox::qt::files {

// The one way the program opens its settings file (~/.config/<organisation>/<application>.conf
// on Linux, for the names on the application object), or another INI file kept the same way.
// Qt reads and writes INI files as Latin-1 unless told otherwise; these are UTF-8, so a value
// typed into the file with an editor reads as typed and stays so when the program writes the
// file again. What earlier versions wrote reads the same: Qt's escapes of UTF-16 units
// ("\x420") mean what they meant, a value that was typed in UTF-8 and written back escaped
// byte by byte ("\xd0\xa0") is read, and written again, as the UTF-8 it was typed in, and a
// file typed in Latin-1 still reads as Latin-1 where its bytes are no UTF-8. Every store made
// here shares the values of the others of the process. Qt writes the changes a store has not
// written yet while it builds another store, before a codec can be given to it, so a store
// writes its changes (`sync`) before another is opened. Any thread; each store on one.
class SettingsFile
{
public:
    // The file of the organisation and application named on the application object.
    static std::unique_ptr<QSettings> open();
    // The native file of the user's settings of `application` by `organization`.
    static std::unique_ptr<QSettings> open(const QString &organization, const QString &application);
    static std::unique_ptr<QSettings> open(const QString &iniPath);

    // `text` as meant when it was typed in UTF-8 and read as Latin-1 (every unit below
    // U+0100, one at least U+0080, and those bytes valid UTF-8); otherwise `text` unchanged.
    static QString repairedText(const QString &text);

private:
    // Sets the codec, then repairs the values earlier versions misread.
    static std::unique_ptr<QSettings> prepared(std::unique_ptr<QSettings> settings);
};

} // namespace toolbox::qt::files
