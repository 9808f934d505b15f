#pragma once

#include <QString>

class QByteArray;

// Which operating system the program runs on, for the start-up banner and the update request.
// On Linux the system is described by os-release, in its own words: the name and version it
// shows (PRETTY_NAME), and the VERSION_ID that versions are compared by. Stateless; any thread.
namespace osver {

struct sVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;
};

// The system's name and version as the system gives them.
struct sSystem
{
    QString name; // "Debian GNU/Linux"
    QString version; // "12 (bookworm)"; empty when the system names none
};

QString GetOSName();
// The system's version followed by the processor family of this build: "12 (bookworm)
// (x86_64)"; only "(x86_64)" when the system names no version.
QString GetOSVersion();
bool IsAtLeast(int major, int minor, int patch);
bool Is64Bit();

// The value of `key` in os-release text (quotes and escapes removed), or an empty text.
QString osReleaseValue(const QByteArray &osRelease, const QString &key);
// Leading digits of the first three "."-separated pieces; a missing or non-numeric piece is 0.
sVersion parseVersion(const QString &text);
// The name and the version in os-release text: the two parts of its PRETTY_NAME when it begins
// with its NAME, else NAME (or PRETTY_NAME, or "Linux") and VERSION (or VERSION_ID).
sSystem describeSystem(const QByteArray &osRelease);
bool isAtLeast(const sVersion &system, int major, int minor, int patch);

} // namespace osver

// The user-visible name of the computer: the pretty host name when one is configured, else
// the network host name; empty when the system gives none.
QString PlatformGetHostName();
