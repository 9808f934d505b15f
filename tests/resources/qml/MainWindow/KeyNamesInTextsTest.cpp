// The texts of the preview's buttons name the key that does what the button does, the key the
// main menu gives that command, and call it by the name the menu shows in the window's language
// ("Пробел" in Russian, as Qt's translations name it there).

#include "app/model/QuorvelElement.h"
#include "app/shell/controller/AppController.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/support/Patience.h"
#include "translation/TranslationFile.h"
#include "translation/Translator.h"
#include "translation/utils.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

// Resource functions live in the global namespace.
static void registerKeyNamesTranslations() { Q_INIT_RESOURCE(translation_resources); }

namespace {

struct sKeyTexts
{
    const char *language;
    const char *receive; // with an element selected: it updates the element
    const char *send;
    const char *zoom;
    const char *selection;
    const char *translation;
    const char *rotation;
    const char *space; // the menu's name of the Space key
};

void PrintTo(const sKeyTexts &row, std::ostream *out) { *out << row.language; }

class KeyNamesInTexts : public qv::test::MainWindowPage,
                        public ::testing::WithParamInterface<sKeyTexts>
{
protected:
    void SetUp() override
    {
        // The program's texts and Qt's own, as the program installs them for the language.
        if (QByteArray(GetParam().language) == "Russian") {
            registerKeyNamesTranslations();
            m_program.reset(translation::makeTranslator(translation::parse(
                translation::utils::ReadAllFile(QStringLiteral(":/lang/Русский.ts")))));
            m_qt = std::make_unique<QTranslator>();
            ASSERT_TRUE(m_qt->load(QLocale(QLocale::Russian), QStringLiteral("qt"),
                QStringLiteral("_"), QLibraryInfo::location(QLibraryInfo::TranslationsPath)));
            QCoreApplication::installTranslator(m_program.get());
            QCoreApplication::installTranslator(m_qt.get());
        }
        qv::test::MainWindowPage::SetUp();
    }
    void TearDown() override
    {
        qv::test::MainWindowPage::TearDown();
        QCoreApplication::removeTranslator(m_qt.get());
        QCoreApplication::removeTranslator(m_program.get());
    }

    QString tooltip(const char *name)
    {
        QQuickItem *button = qv::test::itemNamed(root(), QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button ? button->property("tooltip").toString() : QString();
    }

    std::unique_ptr<QTranslator> m_program;
    std::unique_ptr<QTranslator> m_qt;
};

TEST_P(KeyNamesInTexts, buttonsNameTheMenusKeyForTheirCommand)
{
    const sKeyTexts &texts = GetParam();
    load();
    const auto box = pullSample(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));
    ASSERT_NE(box, nullptr);
    controller->setSelectedElement(box.get());
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return qv::test::itemNamed(root(), QStringLiteral("sendButton"))->isVisible(); },
        qv::test::kPatienceMs));

    // Scene > Send Dieline... is S (E toggles the edge lines), Receive Dieline... is Space, as
    // the main menu's table pins them; the gizmo modes are 1 to 3 and Zoom to Fit is Z.
    EXPECT_EQ(tooltip("sendButton"), QString::fromUtf8(texts.send));
    EXPECT_EQ(tooltip("receiveButton"), QString::fromUtf8(texts.receive));
    EXPECT_EQ(tooltip("overlay-zoom"), QString::fromUtf8(texts.zoom));
    EXPECT_EQ(tooltip("overlay-gizmo-select"), QString::fromUtf8(texts.selection));
    EXPECT_EQ(tooltip("overlay-gizmo-move"), QString::fromUtf8(texts.translation));
    EXPECT_EQ(tooltip("overlay-gizmo-rotate"), QString::fromUtf8(texts.rotation));
    // The menu calls the key so too.
    EXPECT_EQ(QKeySequence(Qt::Key_Space).toString(QKeySequence::NativeText),
        QString::fromUtf8(texts.space));
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyNamesInTexts,
    ::testing::Values(
        sKeyTexts { "English",
            "Update dieline from a 3rd party application, online generator or file source "
            "[Space]",
            "Send dieline to a 3rd party application or file [S]", "Zoom to Fit [Z]",
            "Selection [1]", "Translation [2]", "Rotation [3]", "Space" },
        sKeyTexts { "Russian",
            "Обновить развёртку из другого приложения, онлайн-генератора или файла [Пробел]",
            "Отправить развёртку в другое приложение или файл [S]", "Показать всё [Z]",
            "Выделение [1]", "Перемещение [2]", "Вращение [3]", "Пробел" }),
    [](const ::testing::TestParamInfo<sKeyTexts> &row) { return std::string(row.param.language); });

} // namespace
