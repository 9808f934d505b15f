/*
 * Builds a temporary folder tree that imitates installed applications, for tests that scan for
 * them and link a plug-in. The constructor makes the scan folder and the plug-in builds; add()
 * then puts in one installation at a time through writeInfoPlist(), and addStandardSet() uses both
 * for a fixed mix of usable and unusable bundles.
 */
#include "tests/app/installer/IllustratorTree.h"

#include "app/installer/PluginsInstaller.h"

#include <QDir>
#include <QFile>

namespace qv::test {

IllustratorTree::IllustratorTree()
{
    QDir().mkpath(root());
    QDir().mkpath(extensions());
    // Builds exist for majors 16 to 30 only, so 15 and 31 fall just outside. Each file holds its
    // own major, such as "build 28", so a test can tell which build a link reaches.
    for (int major = 16; major <= 30; ++major) {
        QFile build(PluginsInstaller::pluginPath(extensions(), major));
        build.open(QIODevice::WriteOnly);
        build.write("build " + QByteArray::number(major));
    }
}

QString IllustratorTree::add(const QString &folder, const QString &bundle,
    const QString &identifier, const QString &displayName, const QString &version)
{
    // A nested dictionary and a non-string value sit among the wanted keys, so a reader cannot
    // simply pair each key with a following string. The display name is escaped because it goes
    // into XML. All three values are filled in by one arg() call, so a "%2" inside a value stays
    // as it is.
    const QString text = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>CFBundleDocumentTypes</key>
    <array><dict><key>CFBundleTypeName</key><string>Illustrator document</string></dict></array>
    <key>CFBundleIdentifier</key>
    <string>%1</string>
    <key>CFBundleDisplayName</key>
    <string>%2</string>
    <key>LSRequiresNativeExecution</key>
    <true/>
    <key>CFBundleVersion</key>
    <string>%3</string>
</dict>
</plist>
)")
                             .arg(identifier, displayName.toHtmlEscaped(), version);
    writeInfoPlist(folder, bundle, text.toUtf8());
    // Only the folder for the link is made; the returned path does not exist yet.
    QDir().mkpath(root() + QLatin1Char('/') + folder + QStringLiteral("/Plug-ins.localized"));
    return linkPath(folder);
}

void IllustratorTree::addStandardSet()
{
    const QString release = QStringLiteral("com.adobe.illustrator");
    add(QStringLiteral("Adobe Illustrator CS5"), QStringLiteral("Adobe Illustrator"), release,
        QStringLiteral("Adobe Illustrator CS5"), QStringLiteral("15.1.0"));
    add(QStringLiteral("Adobe Illustrator CS6"), QStringLiteral("Adobe Illustrator"), release,
        QStringLiteral("Adobe Illustrator CS6"), QStringLiteral("16.0.0"));
    add(QStringLiteral("Adobe Illustrator 2024"), QStringLiteral("Adobe Illustrator"), release,
        QStringLiteral("Adobe Illustrator 2024"), QStringLiteral("28.0.1"));
    add(QStringLiteral("Adobe Illustrator 2027"), QStringLiteral("Adobe Illustrator"), release,
        QStringLiteral("Adobe Illustrator 2027"), QStringLiteral("31.0.0"));
    // The display name does not mention the beta; only the folder, bundle name and identifier do.
    add(QStringLiteral("Adobe Illustrator Beta"), QStringLiteral("Adobe Illustrator Beta"),
        QStringLiteral("com.adobe.illustratorBeta"), QStringLiteral("Adobe Illustrator 2025"),
        QStringLiteral("29.1"));
    // Here the display name has no year, and the version has four parts.
    add(QStringLiteral("Adobe Illustrator Next"), QStringLiteral("Adobe Illustrator"),
        QStringLiteral("com.adobe.illustratorPreRelease"), QStringLiteral("Adobe Illustrator"),
        QStringLiteral("31.0.0.12"));

    QDir().mkpath(root() + QStringLiteral("/Empty/Adobe Illustrator.app/Contents"));
    // The text breaks off after the version key, so a reader meets a valid identifier before the
    // XML fails. Calling writeInfoPlist() directly also means that no plug-in folder is made.
    writeInfoPlist(QStringLiteral("Broken"), QStringLiteral("Adobe Illustrator"),
        "<?xml version=\"1.0\"?><plist><dict><key>CFBundleIdentifier</key>"
        "<string>com.adobe.illustrator</string><key>CFBundleVersion</key>");
    add(QStringLiteral("Adobe Photoshop 2024"), QStringLiteral("Adobe Photoshop 2024"),
        QStringLiteral("com.adobe.Photoshop"), QStringLiteral("Adobe Photoshop 2024"),
        QStringLiteral("25.0.0"));
}

// Only joins the path and does not check that the installation exists.
QString IllustratorTree::linkPath(const QString &folder) const
{
    return root() + QLatin1Char('/') + folder + QStringLiteral("/Plug-ins.localized/quorvel-3.aip");
}

void IllustratorTree::writeInfoPlist(
    const QString &folder, const QString &bundle, const QByteArray &text)
{
    const QString contents = root() + QLatin1Char('/') + folder + QLatin1Char('/') + bundle
        + QStringLiteral(".app/Contents");
    QDir().mkpath(contents);
    QFile file(contents + QStringLiteral("/Info.plist"));
    // WriteOnly truncates, so a second call for the same bundle replaces its Info.plist. The file
    // is flushed and closed when it goes out of scope.
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

} // namespace qv::test
