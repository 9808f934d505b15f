#pragma once

#include <QString>

class QByteArray;

// Which operating system the program runs on, for the start-up banner and the update request.
// On Linux the system is described by os-release: its NAME and its VERSION_ID. Stateless; any
// thread.
namespace osver {

struct sVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;
};

QString GetOSName();
// "major.minor (arch)", or "major.minor.patch (arch)" when patch is not 0.
QString GetOSVersion();
bool IsAtLeast(int major, int minor, int patch);
bool Is64Bit();

// The value of `key` in os-release text (quotes and escapes removed), or an empty text.
QString osReleaseValue(const QByteArray &osRelease, const QString &key);
// Leading digits of the first three "."-separated pieces; a missing or non-numeric piece is 0.
sVersion parseVersion(const QString &text);
QString formatVersion(const sVersion &version);
bool isAtLeast(const sVersion &system, int major, int minor, int patch);

} // namespace osver

// The user-visible name of the computer: the pretty host name when one is configured, else
// the network host name; empty when the system gives none.
QString PlatformGetHostName();
