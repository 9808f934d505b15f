// The program carries every resource file of the application's resource lists: a list that
// only the tests link leaves the program failing where its tests pass.

#include "tests/support/TestFiles.h"

#include <QDataStream>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// The name of each file a resource list holds: the alias when it has one, else the last part
// of its path.
QStringList resourceNames(const QString &qrc)
{
    QDomDocument document;
    if (!document.setContent(qv::test::readAll(qrc)))
        return {};
    QStringList names;
    const QDomNodeList files = document.elementsByTagName(QStringLiteral("file"));
    for (int i = 0; i < files.size(); ++i) {
        const QDomElement file = files.at(i).toElement();
        const QString path = file.hasAttribute(QStringLiteral("alias"))
            ? file.attribute(QStringLiteral("alias"))
            : file.text().trimmed();
        names << QFileInfo(path).fileName();
    }
    return names;
}

// How the resource compiler keeps a name in the program: its length and its hash, then its
// UTF-16 characters, each most significant byte first.
QByteArray asStored(const QString &name)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::BigEndian);
    stream << quint16(name.size()) << quint32(qt_hash(name));
    for (const QChar c : name)
        stream << quint16(c.unicode());
    return bytes;
}

TEST(ProgramResourcesTest, programCarriesEveryFileOfTheApplicationsResourceLists)
{
    const QByteArray program = qv::test::readAll(QStringLiteral(QV_QUORVEL_EXE));
    ASSERT_FALSE(program.isEmpty());
    const QDir source(QStringLiteral(QV_SOURCE_DIR));
    QStringList lists;
    for (const QString &name : source.entryList({ QStringLiteral("*.qrc") }, QDir::Files))
        lists << source.filePath(name);
    lists << source.filePath(QStringLiteral("qml-shared/vantrel_ui.qrc"))
          << source.filePath(QStringLiteral("../translation/translation_editor.qrc"));
    ASSERT_GE(lists.size(), 10);
    for (const QString &qrc : lists) {
        const QStringList names = resourceNames(qrc);
        EXPECT_FALSE(names.isEmpty()) << qrc.toStdString();
        for (const QString &name : names) {
            EXPECT_TRUE(program.contains(asStored(name)))
                << name.toStdString() << " of " << QFileInfo(qrc).fileName().toStdString();
        }
    }
}

} // namespace
