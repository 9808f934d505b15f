/*
 * Checks the colours that QML pages use from three sides: the QmlTheme object itself, the QML
 * sources on disk and a rendered page. The object tests read properties through Qt's meta-object
 * system and cover copying. The source test chains two helpers: sourceQmlFiles lists the files and
 * hexColoursIn turns each into text entries, which the test then takes apart again, so both sides
 * depend on one entry format. The page test compares pixels before and after a new theme is set.
 */
#include "qmlui/QmlTheme.h"

#include "tests/qmlui/support/QmlPage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QMetaProperty>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

class QmlThemeTest : public qv::test::QmlPageTest
{
};

// A colour written as "#RGB", "#RRGGBB" or "#AARRGGBB" in QML.
const QRegularExpression kHexColour(
    QStringLiteral(R"(["']#(?:[0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{3})["'])"));

// The hex colours written in `file`, one "path:line: literal" each.
QStringList hexColoursIn(const QString &file)
{
    QFile source(file);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to return. After a failed open, atEnd() is true at once and the result is an empty list.
    EXPECT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Text)) << file.toStdString();
    QStringList found;
    int line = 0;
    while (!source.atEnd()) {
        ++line;
        const QString text = QString::fromUtf8(source.readLine());
        // The match includes both quotes, and the closing one makes the literal exactly 3, 6 or 8
        // digits long.
        for (auto match = kHexColour.globalMatch(text); match.hasNext();)
            found << QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(match.next().captured());
    }
    return found;
}

// The QML files of the source tree, leaving out build trees and installed node modules.
QStringList sourceQmlFiles()
{
    const QDir root(QStringLiteral(QV_TEST_DATA "/../.."));
    QStringList files;
    for (const QString &top : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // A cache file directly inside a top directory marks it as a build tree, and the whole
        // directory is skipped.
        if (QFile::exists(root.filePath(top + QStringLiteral("/CMakeCache.txt"))))
            continue;
        QDirIterator it(root.filePath(top), { QStringLiteral("*.qml") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = QDir::cleanPath(it.next());
            if (!file.contains(QStringLiteral("/node_modules/")))
                files << file;
        }
    }
    return files;
}

TEST(QmlTheme, hasNineteenReadOnlyColoursWithTheirDefaults)
{
    const QmlTheme theme;
    const QMetaObject *meta = theme.metaObject();
    // Properties inherited from QObject come before propertyOffset(), so the difference counts
    // those QmlTheme adds.
    ASSERT_EQ(meta->propertyCount() - meta->propertyOffset(), 19);
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        EXPECT_FALSE(property.isWritable()) << property.name();
        EXPECT_EQ(property.notifySignal().name(), QByteArray("colorsChanged")) << property.name();
    }
    EXPECT_EQ(theme.activeTint, QColor(QStringLiteral("#FF8000")));
    EXPECT_EQ(theme.comboBoxDropDownBackBorder, QColor(QStringLiteral("#CCCCCC")));
    EXPECT_EQ(theme.inactiveSelection, QColor(QStringLiteral("#808080")));
    EXPECT_EQ(
        theme.property("textFieldPlaceholder").value<QColor>(), QColor(QStringLiteral("#EEEEEE")));
}

// Every colour of the QML pages comes from the Theme singleton's palette, which writes each
// colour value once.
TEST(QmlTheme, qmlFilesTakeTheirColoursFromThePalette)
{
    const QStringList files = sourceQmlFiles();
    // With a wrong root the scan would find nothing and the check for stray colours would pass
    // without testing a file.
    ASSERT_GT(files.size(), 100);
    QString theme;
    QStringList literals;
    for (const QString &file : files) {
        if (file.endsWith(QStringLiteral("/VantrelUI/2.0/Theme.qml")))
            theme = file;
        else
            literals += hexColoursIn(file);
    }
    EXPECT_TRUE(literals.isEmpty()) << "colours outside the Theme:\n"
                                    << literals.join(QLatin1Char('\n')).toStdString();

    ASSERT_FALSE(theme.isEmpty());
    QMap<QRgb, QString> palette;
    for (const QString &entry : hexColoursIn(theme)) {
        // Takes the text after the last space, so spaces in the path do no harm, then strips the
        // quotes: Theme.qml:12: "#FF8000" becomes #FF8000.
        const QString literal = entry.section(QLatin1Char(' '), -1).mid(1).chopped(1);
        const QColor colour(literal);
        ASSERT_TRUE(colour.isValid()) << entry.toStdString();
        // Compares values, not spellings: "#FFF", "#ffffff" and "#FFFFFFFF" share one key and
        // count as repeats.
        EXPECT_FALSE(palette.contains(colour.rgba()))
            << entry.toStdString() << " repeats " << palette.value(colour.rgba()).toStdString();
        palette.insert(colour.rgba(), entry);
    }
    EXPECT_GT(palette.size(), 30);
}

TEST(QmlTheme, copiesEveryColourAndTellsOnce)
{
    QmlTheme source;
    source.activeTint = Qt::red;
    source.inactiveSelection = Qt::blue;
    QmlTheme target;
    QSignalSpy changed(&target, &QmlTheme::colorsChanged);

    target = source;

    // Two colours differ from the defaults, yet the assignment emits a single signal for the whole
    // copy.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(target.activeTint, QColor(Qt::red));
    EXPECT_EQ(target.inactiveSelection, QColor(Qt::blue));
    EXPECT_EQ(QmlTheme(source).activeTint, QColor(Qt::red));
    EXPECT_EQ(QmlTheme(source).parent(), nullptr);
}

TEST_F(QmlThemeTest, pageTakesNewColoursOfSetTheme)
{
    page().load(R"(
import QtQuick 2.12
Rectangle {
    width: 320; height: 240
    color: gTheme.textFieldBack
    Rectangle { x: 40; y: 40; width: 100; height: 100; color: gTheme.activeTint }
}
)");
    const QImage before = page().grab(QStringLiteral("before"));
    // The inner rectangle covers 40 to 139 on both axes, so (90, 90) shows activeTint and (200,
    // 200) the background.
    EXPECT_EQ(before.pixelColor(90, 90), QColor(QStringLiteral("#FF8000")));
    EXPECT_EQ(before.pixelColor(200, 200), QColor(QStringLiteral("#FFFFFF")));

    QmlTheme dark;
    dark.activeTint = QColor(QStringLiteral("#2080FF"));
    dark.textFieldBack = QColor(QStringLiteral("#101010"));
    // The spy watches the theme object that exists before setTheme. If setTheme put another object
    // in its place, the count would stay at 0.
    QSignalSpy changed(page().widget().theme(), &QmlTheme::colorsChanged);
    page().widget().setTheme(dark);
    EXPECT_EQ(changed.count(), 1);

    const QImage after = page().grab(QStringLiteral("after"));
    EXPECT_EQ(after.pixelColor(90, 90), QColor(QStringLiteral("#2080FF")));
    EXPECT_EQ(after.pixelColor(200, 200), QColor(QStringLiteral("#101010")));
}

} // namespace
