// The check for texts left in English, on a page built with one text of each kind: translated,
// left in English, hidden, faded out, typed by the user, a line of a read-only log, and words
// that read the same in both languages.

#include "tests/app/support/UntranslatedTexts.h"

#include "translation/TranslationMap.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QByteArray kPage = R"(
import QtQuick 2.12
Item {
    Text { text: "Отмена" }
    Text { objectName: "left"; text: "Cancel" }
    Text { text: "Cancel"; visible: false }
    Item { opacity: 0; Text { text: "Cancel" } }
    TextInput { text: "Cancel" }
    TextEdit { objectName: "log"; readOnly: true; text: "Export started\nExporting elements\n" }
    TextEdit { text: "Exporting elements" }
    Text { text: "PNG" }
    Text { text: "Pizza Box" }
}
)";

translation::ContextMap russian()
{
    using translation::makeEntry;
    using translation::makeKey;
    translation::ContextMap map;
    map[QStringLiteral("Main Window")][makeKey("Cancel", nullptr)] = makeEntry("Отмена", true);
    map[QStringLiteral("Export")][makeKey("Exporting elements", nullptr)]
        = makeEntry("Экспорт элементов", true);
    map[QStringLiteral("Export")][makeKey("Export started", nullptr)]
        = makeEntry("Export started", false);
    map[QStringLiteral("Settings")][makeKey("PNG", nullptr)] = makeEntry("PNG", true);
    return map;
}

std::unique_ptr<QQuickItem> makePage(QQmlEngine &engine)
{
    QQmlComponent component(&engine);
    component.setData(kPage, QUrl());
    std::unique_ptr<QQuickItem> page(qobject_cast<QQuickItem *>(component.create()));
    EXPECT_NE(page, nullptr) << component.errorString().toStdString();
    return page;
}

TEST(UntranslatedTexts, listsTheShownTextsLeftInEnglishWhereATranslationExists)
{
    QQmlEngine engine;
    const std::unique_ptr<QQuickItem> page = makePage(engine);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(qv::test::untranslatedTexts(page.get(), russian()),
        (QStringList { QStringLiteral("left in English: \"Cancel\" (QQuickText left)"),
            QStringLiteral("left in English: \"Exporting elements\" (QQuickTextEdit log)") }));
    // A name that came from elsewhere is shown as it came.
    EXPECT_EQ(qv::test::untranslatedTexts(page.get(), russian(), { QStringLiteral("Cancel") }),
        (QStringList {
            QStringLiteral("left in English: \"Exporting elements\" (QQuickTextEdit log)") }));
}

TEST(UntranslatedTexts, anEnglishWindowListsNothing)
{
    QQmlEngine engine;
    const std::unique_ptr<QQuickItem> page = makePage(engine);
    ASSERT_NE(page, nullptr);
    translation::ContextMap english = russian();
    for (translation::MessageMap &messages : english) {
        for (translation::TranslationEntry &entry : messages)
            entry = translation::makeEntry(nullptr, false);
    }
    EXPECT_EQ(qv::test::untranslatedTexts(page.get(), english), QStringList());
    EXPECT_EQ(qv::test::untranslatedTexts(nullptr, russian()), QStringList());
}

} // namespace
