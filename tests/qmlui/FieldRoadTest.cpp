// Every text and number field of the program's pages is the control library's TextField (or a
// field built on it: NumericField, the composites, the editable ComboBox), which commits what it
// shows on Return, Enter, loss of focus and Fields.commitEdits, the call OK and Save make before
// they read the fields. The QML sources are searched for the editing types that do not commit
// so: a TextInput, TextEdit, SpinBox, or a TextField or TextArea that is not the library's, in a
// file not listed below fails this test, so a new field whose typed value could be dropped is
// caught when it is written.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace {

// The editing types used past the road, by file and type, each with the reason it may be.
const std::map<QString, const char *> kAllowed = {
    { QStringLiteral("resources/qml/MainWindow/PaperTypesPopup/PaperTypesListDelegate.qml: "
                     "TextInput"),
        "the preset's name edited in its row: Return, Tab and loss of focus finish the rename, "
        "and its commitEdit lets OK take it" },
    { QStringLiteral("translation/TranslationEditor/BottomField.qml: TextEdit"),
        "a box of several lines, where Return makes a new line: loss of focus and Ctrl+Return "
        "take the text, and its commitEdit lets Save take it" },
    { QStringLiteral("resources/qml/MainWindow/UpdateCheckerPopup.qml: TextArea"),
        "read only: the error, for the user to select and copy" },
    { QStringLiteral("resources/qml/MainWindow/RenderingPopup/RenderingProgress.qml: TextArea"),
        "read only: the renderer's log" },
};

// The control library itself, which is the road.
const QString kLibrary = QStringLiteral("resources/qml-shared/VantrelUI/");
// The folders that hold the program's QML.
const QStringList kFolders = { QStringLiteral("resources"), QStringLiteral("translation"),
    QStringLiteral("app"), QStringLiteral("qmlui") };

// An object of an editing type, with the qualifier of its import if any.
const QRegularExpression kEditor(QStringLiteral(
    R"(^\s*(?:component\s+\w+\s*:\s*)?(?:(\w+)\.)?(TextField|TextArea|TextInput|TextEdit|SpinBox)\s*\{)"));
// An import of a module that provides TextField or TextArea, with its qualifier if any.
const QRegularExpression kImport(QStringLiteral(
    R"(^\s*import\s+(VantrelUI|QtQuick\.Controls|QtQuick\.Templates)\s+[\d.]+(?:\s+as\s+(\w+))?)"));

// The editing types `text` (a QML file) uses past the road, once each.
QSet<QString> editorsPastTheRoad(const QString &text)
{
    // The module an unqualified TextField comes from: the last import that provides one.
    QString unqualified;
    QSet<QString> libraryQualifiers;
    QSet<QString> found;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const auto import = kImport.match(line);
        if (import.hasMatch()) {
            if (import.captured(2).isEmpty())
                unqualified = import.captured(1);
            else if (import.captured(1) == QLatin1String("VantrelUI"))
                libraryQualifiers.insert(import.captured(2));
            continue;
        }
        const auto editor = kEditor.match(line);
        if (!editor.hasMatch())
            continue;
        const QString qualifier = editor.captured(1);
        const QString type = editor.captured(2);
        const bool fromLibrary = qualifier.isEmpty() ? unqualified == QLatin1String("VantrelUI")
                                                     : libraryQualifiers.contains(qualifier);
        // The library's TextArea is a plain text box: it is on the road no more than TextEdit.
        if (!(fromLibrary && type == QLatin1String("TextField")))
            found.insert(type);
    }
    return found;
}

// "path: Type" for each editing type past the road in the program's QML files.
QSet<QString> usesPastTheRoad(const QDir &root)
{
    QSet<QString> uses;
    for (const QString &folder : kFolders) {
        QDirIterator it(root.filePath(folder), { QStringLiteral("*.qml") }, QDir::Files,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = root.relativeFilePath(it.next());
            if (path.startsWith(kLibrary))
                continue;
            QFile file(root.filePath(path));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
            for (const QString &type : editorsPastTheRoad(QString::fromUtf8(file.readAll())))
                uses.insert(path + QStringLiteral(": ") + type);
        }
    }
    return uses;
}

TEST(FieldRoad, tellsTheLibrarysFieldFromOthers)
{
    EXPECT_EQ(editorsPastTheRoad(QStringLiteral("import QtQuick.Controls 2.15\n"
                                                "import VantrelUI 2.1\n"
                                                "TextField {\n")),
        QSet<QString>());
    EXPECT_EQ(editorsPastTheRoad(QStringLiteral("import VantrelUI 2.1\n"
                                                "import QtQuick.Controls 2.15\n"
                                                "TextField {\n")),
        QSet<QString> { QStringLiteral("TextField") });
    EXPECT_EQ(editorsPastTheRoad(QStringLiteral("import VantrelUI 2.0 as V20\n"
                                                "import QtQuick.Controls 2.15 as C\n"
                                                "    V20.TextField {\n"
                                                "    C.TextField {\n"
                                                "    TextInput {\n"
                                                "    component Box: TextEdit {\n")),
        (QSet<QString> { QStringLiteral("TextField"), QStringLiteral("TextInput"),
            QStringLiteral("TextEdit") }));
    EXPECT_EQ(editorsPastTheRoad(QStringLiteral("import VantrelUI 2.0\n"
                                                "    TextArea {\n"
                                                "    horizontalAlignment: TextInput.AlignRight\n")),
        QSet<QString> { QStringLiteral("TextArea") });
}

TEST(FieldRoad, everyFieldOfThePagesCommitsThroughTheLibrary)
{
    const QDir root(QStringLiteral(QV_TEST_DATA "/../.."));
    ASSERT_TRUE(QFile::exists(root.filePath(kLibrary + QStringLiteral("2.0/Fields.qml"))));
    const QSet<QString> uses = usesPastTheRoad(root);

    QStringList unlisted;
    for (const QString &use : uses) {
        if (kAllowed.find(use) == kAllowed.end())
            unlisted << use;
    }
    unlisted.sort();
    EXPECT_TRUE(unlisted.isEmpty())
        << "fields that do not commit through the control library's TextField:\n"
        << unlisted.join(QLatin1Char('\n')).toStdString();

    for (const auto &[use, reason] : kAllowed)
        EXPECT_TRUE(uses.contains(use)) << "listed but not used: " << use.toStdString();
}

} // namespace
