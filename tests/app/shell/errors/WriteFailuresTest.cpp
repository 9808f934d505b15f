// Save, export and Send -> File Package into a read-only folder, through the main window's
// page in English and in Russian: each failure is shown where the program shows it (the error
// box, the exporting popup) naming the file or folder and the system's reason, in the window's
// language. The boxes are the program's real ones, drawn and kept as pictures.
#include "app/model/QuorvelElement.h"
#include "app/shell/controller/AppController.h"
#include "app/shell/errors/QtErrorHandling.h"
#include "qmlui/QtPlatformUi.h"
#include "qmlui/WrapAtSeparators.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Patience.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestHelpers.h"
#include "translation/TranslationFile.h"
#include "translation/Translator.h"
#include "translation/utils.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

static void registerBuiltInTranslations() { Q_INIT_RESOURCE(translation_resources); }

namespace {

using qv::test::FakePlatformUi;
using qv::test::itemNamed;

const QString kPizzaBox = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");

struct sLanguage
{
    const char *name;
    const char *file; // the built-in translation, "" for none
    const char *sentence; // the start of a failed write's message
};

void PrintTo(const sLanguage &language, std::ostream *out) { *out << language.name; }

// The platform double, whose boxes are the program's own: each is drawn by the platform the
// program uses, kept as a picture, then answered from the queue.
class DrawnBoxes : public FakePlatformUi
{
public:
    void openMessageBox(
        const ui::sMessageBox &box, QWidget *window, std::function<void(int)> done) override
    {
        ui::QtPlatformUi().openMessageBox(box, window, [](int) {});
        auto *drawn = window ? window->findChild<QMessageBox *>() : nullptr;
        EXPECT_NE(drawn, nullptr) << "no box drawn";
        if (drawn) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(drawn, qv::test::kPatienceMs));
            qv::test::saveArtifact(drawn->grab().toImage(), pictureName);
            delete drawn;
        }
        FakePlatformUi::openMessageBox(box, window, std::move(done));
    }

    QString pictureName = QStringLiteral("box");
};

class WriteFailures : public qv::test::MainWindowPage,
                      public ::testing::WithParamInterface<sLanguage>
{
protected:
    void SetUp() override
    {
        registerBuiltInTranslations();
        if (*GetParam().file) {
            m_translator.reset(
                translation::makeTranslator(translation::parse(translation::utils::ReadAllFile(
                    QStringLiteral(":/lang/") + QString::fromUtf8(GetParam().file)))));
            QCoreApplication::installTranslator(m_translator.get());
        }
        qv::test::MainWindowPage::SetUp();
        m_readOnly = std::make_unique<qv::test::ReadOnlyFolder>(
            folder.filePath(QStringLiteral("read-only")));
    }

    void TearDown() override
    {
        qv::test::MainWindowPage::TearDown();
        m_readOnly.reset();
        if (m_translator)
            QCoreApplication::removeTranslator(m_translator.get());
    }

    QString readOnly(const QString &name) const { return QDir(m_readOnly->path()).filePath(name); }

    // The page with the pizza box selected.
    void loadWithPizzaBox()
    {
        const auto element = pullSample(kPizzaBox);
        ASSERT_TRUE(element);
        controller->setSelectedElement(element.get());
        load();
    }

    // The error reported meanwhile goes the program's way to its box; the box's text.
    QString shownError(const char *picture)
    {
        if (!qv::test::waitUntil(
                [] { return !qv::test::reportedErrors().empty(); }, qv::test::kPatienceMs))
            return QStringLiteral("no error reported");
        const std::vector<toolbox::error::event> errors = qv::test::reportedErrors();
        EXPECT_EQ(errors.size(), 1u);
        platform.pictureName = QString::fromLatin1(picture);
        platform.boxAnswers.push_back(1000);
        const size_t shown = platform.boxes.size();
        QtErrorHandling::onErrorEvent(errors.front());
        qv::test::reportedEvents().clear();
        // Answered from the event loop: the test does not end before.
        if (!qv::test::waitUntil(
                [&] { return platform.boxes.size() > shown && platform.openBoxes == 0; },
                qv::test::kPatienceMs))
            return QStringLiteral("no box shown");
        const ui::sMessageBox &box = platform.boxes.back().box;
        return box.text + QLatin1Char('\n') + box.informativeText;
    }

    // Whether `text` names `path` and says why in the test's language, and no English is left.
    ::testing::AssertionResult namesPathAndReason(const QString &text, const QString &path)
    {
        const sLanguage &language = GetParam();
        const QString english = m_readOnly->reason();
        const QString reason = QCoreApplication::translate("Files", english.toLatin1().constData());
        for (const QString &part :
            { reason, QString::fromUtf8(language.sentence), QDir::toNativeSeparators(path) }) {
            if (!text.contains(part))
                return ::testing::AssertionFailure()
                    << "no \"" << part.toStdString() << "\" in: " << text.toStdString();
        }
        if (*language.file && (text.contains(QStringLiteral("Can't")) || text.contains(english)))
            return ::testing::AssertionFailure() << "English left in: " << text.toStdString();
        return ::testing::AssertionSuccess();
    }

    void clickOn(const QString &name)
    {
        QQuickItem *item = itemNamed(page().widget().quickWindow()->contentItem(), name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        page().click(centreOf(item));
    }

    DrawnBoxes platform;
    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<qv::test::ReadOnlyFolder> m_readOnly;
};

TEST_P(WriteFailures, saveNamesTheProjectFileAndWhy)
{
    loadWithPizzaBox();
    qv::test::reportedEvents().clear();
    const QString file = readOnly(QStringLiteral("box.quorvel3"));
    platform.fileAnswers.push_back(file);
    emit controller->menuFileSaveAs();
    EXPECT_TRUE(namesPathAndReason(shownError("save"), file));
    EXPECT_FALSE(QFileInfo::exists(file));
}

// A model made whole before it is written (the 3D PDF) and one written as it is made (OBJ): the
// log says the failure and never that the export finished.
TEST_P(WriteFailures, exportNamesTheModelFileAndWhy)
{
    loadWithPizzaBox();
    for (const QString &name : { QStringLiteral("box.obj"), QStringLiteral("box.pdf") }) {
        SCOPED_TRACE(name.toStdString());
        const QString file = readOnly(name);
        platform.fileAnswers.push_back(file);
        emit controller->menuFileExportSceneTo3D();
        QPointer<QObject> popup = waitFor(QStringLiteral("exportingPopup"));
        ASSERT_NE(popup, nullptr);
        auto *list = itemNamed(
            popup->property("contentItem").value<QQuickItem *>(), QStringLiteral("exportMessages"));
        ASSERT_NE(list, nullptr);
        auto *model = list->property("model").value<QAbstractItemModel *>();
        ASSERT_NE(model, nullptr);
        const int role = model->roleNames().key("msg");
        QString shown;
        EXPECT_TRUE(qv::test::waitUntil(
            [&] {
                shown.clear();
                for (int row = 0; row < model->rowCount(); ++row)
                    shown += model->index(row, 0).data(role).toString() + QLatin1Char('\n');
                return namesPathAndReason(ui::withoutWrapMarks(shown), file);
            },
            qv::test::kPatienceMs))
            << namesPathAndReason(shown, file).message();
        for (const QString &success : { QCoreApplication::translate("Export", "Export finished"),
                 QStringLiteral("finished"), QStringLiteral("завершён") }) {
            EXPECT_FALSE(shown.contains(success, Qt::CaseInsensitive)) << shown.toStdString();
        }
        EXPECT_EQ(popup->property("error").toBool(), true);
        page().grab(QStringLiteral("export-") + QFileInfo(name).suffix());
        page().key(Qt::Key_Escape);
        EXPECT_TRUE(qv::test::waitUntil([&] { return popup.isNull(); }, qv::test::kPatienceMs));
    }
}

TEST_P(WriteFailures, sendToFilePackageNamesThePackageFolderAndWhy)
{
    loadWithPizzaBox();
    qv::test::reportedEvents().clear();
    const QString name = controller->selectedElement()->property("name").toString();
    platform.fileAnswers.push_back(m_readOnly->path());
    clickOn(QStringLiteral("sendButton"));
    ASSERT_NE(waitFor(QStringLiteral("pushPopup")), nullptr);
    ASSERT_TRUE(qv::test::waitUntil(
        [&] {
            QQuickItem *button = itemNamed(
                page().widget().quickWindow()->contentItem(), QStringLiteral("filePackageButton"));
            return button && button->isVisible();
        },
        qv::test::kPatienceMs));
    clickOn(QStringLiteral("filePackageButton"));
    EXPECT_TRUE(namesPathAndReason(shownError("send"), readOnly(name)));
}

// A chosen folder whose names the system will not tell (a loop of links here; a folder that may
// be written but not searched alike): the push stops before it starts, the box says where and
// why, and nothing is made.
TEST_P(WriteFailures, sendToFilePackageIntoAFolderThatWillNotTellItsNamesSaysWhy)
{
    loadWithPizzaBox();
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString loop = QDir(scratch.path()).filePath(QStringLiteral("loop"));
    ASSERT_TRUE(QFile::link(loop, loop));
    const QString name = controller->selectedElement()->property("name").toString();
    platform.fileAnswers.push_back(loop);
    platform.boxAnswers.push_back(1000);
    const size_t boxes = platform.boxes.size();
    clickOn(QStringLiteral("sendButton"));
    ASSERT_NE(waitFor(QStringLiteral("pushPopup")), nullptr);
    ASSERT_TRUE(qv::test::waitUntil(
        [&] {
            QQuickItem *button = itemNamed(
                page().widget().quickWindow()->contentItem(), QStringLiteral("filePackageButton"));
            return button && button->isVisible();
        },
        qv::test::kPatienceMs));
    platform.pictureName = QStringLiteral("send-unknown-folder");
    clickOn(QStringLiteral("filePackageButton"));
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return platform.boxes.size() > boxes; }, qv::test::kPatienceMs))
        << "no box";
    const QString text = platform.boxes.back().box.text + QLatin1Char('\n')
        + ui::withoutWrapMarks(platform.boxes.back().box.informativeText);
    const QString reason
        = QCoreApplication::translate("Files", "Too many levels of symbolic links");
    for (const QString &part : { reason, QString::fromUtf8(GetParam().sentence),
             QDir::toNativeSeparators(loop + QLatin1Char('/') + name) })
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << " not in: " << text.toStdString();
    EXPECT_EQ(
        QDir(scratch.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("loop") });
}

INSTANTIATE_TEST_SUITE_P(Languages, WriteFailures,
    ::testing::Values(sLanguage { "English", "", "Can't " },
        sLanguage { "Russian", "Русский.ts", "Не удалось " }),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
