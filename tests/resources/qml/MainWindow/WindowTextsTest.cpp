// Every panel, popup and popup page of the main window in English and in Russian, at the size
// the window first opens with and at its smallest size: no text is elided, cut off, run into
// another text or control, or left in English where a translation exists. The pictures are
// left in build/test-artifacts/. The controls sized for the English texts grow with longer
// ones.

#include "app/common/Settings.h"
#include "app/model/QuorvelElement.h"
#include "app/shell/controller/AppController.h"
#include "app/updates/UpdateCheckerPresenter.h"
#include "tests/app/dieline/online/FakeGenerator.h"
#include "tests/app/support/MainWindowPage.h"
#include "tests/app/support/TextLayout.h"
#include "tests/app/support/UntranslatedTexts.h"
#include "tests/qmlui/support/FakePlatformUi.h"
#include "tests/support/Patience.h"
#include "translation/TranslationFile.h"
#include "translation/TranslationServer.h"
#include "translation/TranslationsPresenter.h"
#include "translation/Translator.h"
#include "translation/utils.h"

#include <QCoreApplication>
#include <QFont>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickWindow>
#include <QSet>
#include <QTcpServer>
#include <QTest>
#include <QTextLayout>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Resource functions live in the global namespace.
static void registerBuiltInTranslations() { Q_INIT_RESOURCE(translation_resources); }

namespace {

using qv::test::itemNamed;

// The main window's page at the window's first size (750 x 500) less its menu bar.
constexpr QSize kFirstPageSize { 750, 478 };
// The page of a window of 1400 x 880.
constexpr QSize kLargePageSize { 1400, 858 };
// The page of the smallest window the user can make (650 x 400).
constexpr QSize kSmallestPageSize { 650, 378 };

const QString kPizza = QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json");

const translation::ContextMap &russianTexts()
{
    static const translation::ContextMap texts = [] {
        registerBuiltInTranslations();
        return translation::parse(
            translation::utils::ReadAllFile(QStringLiteral(":/lang/Русский.ts")));
    }();
    return texts;
}

QTranslator &russian()
{
    static QTranslator *translator = translation::makeTranslator(russianTexts());
    return *translator;
}

// The texts the window shows in `language`: none translated for English.
const translation::ContextMap &shownTexts(const QByteArray &language)
{
    static const translation::ContextMap english;
    return language == "Russian" ? russianTexts() : english;
}

// A language and the size of the page it is shown at.
struct sShownAs
{
    const char *language;
    QSize page;
};

void PrintTo(const sShownAs &row, std::ostream *out)
{
    *out << row.language << ' ' << row.page.width() << 'x' << row.page.height();
}

std::string nameOf(const ::testing::TestParamInfo<sShownAs> &row)
{
    return std::string(row.param.language) + '_' + std::to_string(row.param.page.width()) + 'x'
        + std::to_string(row.param.page.height());
}

// A made-up language whose texts are each the English text twice ("Start Start"): longer than
// any shipped translation of the short texts.
class StretchingTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        const QString text = QString::fromUtf8(sourceText);
        return text + QLatin1Char(' ') + text;
    }
};

// The translator of `language`, none for English.
QTranslator *translatorOf(const QByteArray &language)
{
    static StretchingTranslator stretched;
    if (language == "Russian")
        return &russian();
    return language == "Stretched" ? &stretched : nullptr;
}

// The width `text` takes in `font`, laid out on one line as Qt Quick lays out its texts.
qreal textWidth(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    return line.naturalTextWidth();
}

// Whether `control` (a label, button or combo box) is wide enough for its text, for a combo box
// for each of its entries, with its paddings; otherwise what is cut.
QString cutTextNow(QQuickItem *control)
{
    QStringList texts;
    const int count = control->property("count").toInt();
    for (int row = 0; row < count; ++row) {
        QString text;
        QMetaObject::invokeMethod(control, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, row));
        texts << text;
    }
    if (!control->property("count").isValid())
        texts << control->property("text").toString();
    const qreal paddings
        = control->property("leftPadding").toReal() + control->property("rightPadding").toReal();
    for (const QString &text : texts) {
        const qreal needed = textWidth(text, control->property("font").value<QFont>()) + paddings;
        if (control->width() < needed)
            return QStringLiteral("%1: \"%2\" needs %3 px, has %4 px")
                .arg(control->objectName(), text)
                .arg(needed)
                .arg(control->width());
    }
    return QString();
}

// What cutTextNow says once the control's layout has taken its new text.
QString cutText(QQuickItem *control)
{
    if (!control)
        return QStringLiteral("a control is missing");
    (void)qv::test::waitUntil([&] { return cutTextNow(control).isEmpty(); }, qv::test::kPatienceMs);
    return cutTextNow(control);
}

// One language of the program: the page and the controller are made after it is installed.
class WindowTexts : public qv::test::MainWindowPage, public ::testing::WithParamInterface<sShownAs>
{
protected:
    void SetUp() override
    {
        if (QTranslator *translator = translatorOf(GetParam().language))
            QCoreApplication::installTranslator(translator);
        qv::test::MainWindowPage::SetUp();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        // The dieline manager's link server, on a port that was free a moment ago.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        settings->set(QStringLiteral("NetworkPort3"), probe.serverPort());
        settings->set(QStringLiteral("OnlineGeneratorUrl"), generator.base());
        settings->removeValue(QStringLiteral("Units"));
        generator.dielines = { { "box", "Tuck End Box", "Folding Cartons",
            { QJsonObject { { "type", "length" }, { "name", "Width" }, { "value", 100 },
                  { "min", 10 }, { "max", 1000 } },
                QJsonObject { { "type", "bool" }, { "name", "Lid" }, { "value", true },
                    { "title", "With lid" } },
                QJsonObject { { "type", "length" }, { "name", "Paper Thickness" }, { "value", 1 },
                    { "min", 0.5 }, { "max", 3 } } } } };
    }

    void TearDown() override
    {
        settings->removeValue(QStringLiteral("OnlineGeneratorUrl"));
        settings->removeValue(QStringLiteral("NetworkPort3"));
        qv::test::MainWindowPage::TearDown();
        if (QTranslator *translator = translatorOf(GetParam().language))
            QCoreApplication::removeTranslator(translator);
    }

    // The page at `size`, by default at the case's size, with the pizza box selected.
    void loadWithBox(QSize size = QSize())
    {
        settings->set(QStringLiteral("LastLeftPanel"), 1);
        load(size.isEmpty() ? GetParam().page : size);
        box = pullSample(kPizza);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(waitForFolds({ box }));
        controller->setSelectedElement(box.get());
    }

    // The popups open now, topmost last.
    QList<QQuickItem *> openPopups()
    {
        QList<QQuickItem *> popups;
        for (QQuickItem *layer : page().widget().quickWindow()->contentItem()->childItems()) {
            if (!layer->inherits("QQuickOverlay"))
                continue;
            for (QQuickItem *item : layer->childItems()) {
                if (item->inherits("QQuickPopupItem") && item->isVisible())
                    popups << item;
            }
        }
        return popups;
    }

    // Whether the popups are all open, faded in, and the popup layer too.
    bool popupsShown()
    {
        const QList<QQuickItem *> popups = openPopups();
        const QQuickItem *layer = item(QStringLiteral("popupLayer"));
        return !popups.isEmpty()
            && std::all_of(popups.begin(), popups.end(),
                [](QQuickItem *popup) {
                    return popup->parent() && popup->parent()->property("opened").toBool()
                        && popup->opacity() == 1.0;
                })
            && (!layer->isVisible() || layer->opacity() == 1.0);
    }

    // Waits until the page has stopped moving (popups fading, pages sliding), then checks the
    // texts of the open popups, or of the page when none is open, and leaves the picture. A
    // view of a popup waits for it first.
    void check(const QString &view, bool popup = true)
    {
        if (popup) {
            ASSERT_TRUE(qv::test::waitUntil([&] { return popupsShown(); }, qv::test::kPatienceMs))
                << view.toStdString() << " shows no popup";
        }
        QImage previous;
        QImage now;
        ASSERT_TRUE(qv::test::waitUntil(
            [&] {
                previous = now;
                now = page().widget().grabFramebuffer();
                return !previous.isNull() && now == previous;
            },
            qv::test::kPatienceMs))
            << view.toStdString() << " keeps changing";
        page().grab(view);
        const QList<QQuickItem *> popups = openPopups();
        const QList<QQuickItem *> roots
            = popups.isEmpty() ? QList<QQuickItem *> { root() } : popups;
        const QRectF window(QPointF(0, 0), QSizeF(page().widget().size()));
        QStringList problems;
        for (QQuickItem *checked : roots) {
            problems += qv::test::textLayoutProblems(checked, window);
            if (!listsSources) {
                problems += qv::test::untranslatedTexts(
                    checked, shownTexts(GetParam().language), fromData);
            }
        }
        EXPECT_TRUE(problems.isEmpty())
            << view.toStdString() << ":\n  " << problems.join(QStringLiteral("\n  ")).toStdString();
    }

    void show(const QString &qml, const QString &properties = QStringLiteral("{}"))
    {
        evaluate(QStringLiteral("Utils.popups.show(\"%1\", %2)").arg(qml, properties));
    }

    // Closes the popups and waits until the queue is empty.
    void closePopups()
    {
        for (QQuickItem *popup : openPopups()) {
            if (QObject *object = popup->parent())
                QMetaObject::invokeMethod(object, "close");
        }
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return !evaluate(QStringLiteral("Utils.popups.isShown()")).toBool(); },
            qv::test::kPatienceMs));
        ASSERT_TRUE(
            qv::test::waitUntil([&] { return openPopups().isEmpty(); }, qv::test::kPatienceMs));
    }

    // The item named `name` in an open popup, once there is one.
    QQuickItem *popupItem(const QString &name)
    {
        QQuickItem *found = nullptr;
        (void)qv::test::waitUntil(
            [&] {
                for (QQuickItem *popup : openPopups()) {
                    if ((found = itemNamed(popup, name)))
                        return true;
                }
                return false;
            },
            qv::test::kPatienceMs);
        EXPECT_NE(found, nullptr) << "no popup shows " << name.toStdString();
        return found;
    }

    // The open popup's page stack once it shows `page` (any page when empty).
    QQuickItem *stackShowing(const QString &stackName, const QString &pageName)
    {
        QQuickItem *stack = nullptr;
        const bool shown = qv::test::waitUntil(
            [&] {
                for (QQuickItem *popup : openPopups()) {
                    if ((stack = itemNamed(popup, stackName)))
                        break;
                }
                QQuickItem *current
                    = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
                return current && (pageName.isEmpty() || current->objectName() == pageName)
                    && !stack->property("busy").toBool();
            },
            qv::test::kPatienceMs);
        EXPECT_TRUE(shown) << "no page " << pageName.toStdString();
        return shown ? stack : nullptr;
    }

    // What the views checked next show as it came rather than in the window's language: the
    // names the generator service sends, and the English sources the translation editor lists.
    QSet<QString> fromData;
    bool listsSources = false;

    qv::test::FakePlatformUi platform;
    qv::test::FakeGenerator generator;
    std::shared_ptr<app::model::QuorvelElement> box;
};

TEST_P(WindowTexts, panels)
{
    loadWithBox();
    const char *const names[] = { "file", "scene", "dieline", "camera", "export" };
    for (int index = 0; index < 5; ++index) {
        leftMenuSelect(index);
        check(QStringLiteral("panel-%1").arg(QLatin1String(names[index])), false);
    }
    // An earlier engine shows its note instead of the fold progress.
    leftMenuSelect(1);
    box->set_engine(quorvel::QuorvelVersion(2));
    check(QStringLiteral("panel-scene-earlier-engine"), false);
}

// The element panel in a large window, where the whole paper section shows at once.
TEST_P(WindowTexts, scenePanelInALargeWindow)
{
    loadWithBox(kLargePageSize);
    // The properties scroll down to the paper's flute row, which the picture then shows.
    QQuickItem *label = item(QStringLiteral("fluteLabel"));
    auto *view = item(QStringLiteral("sceneElementProperties"))
                     ->property("contentItem")
                     .value<QQuickItem *>();
    ASSERT_NE(view, nullptr);
    const qreal top
        = label->mapToItem(view->property("contentItem").value<QQuickItem *>(), QPointF()).y();
    view->setProperty(
        "contentY", std::min(top - 40, view->property("contentHeight").toReal() - view->height()));
    check(QStringLiteral("panel-scene-1400x880"), false);
    const QRectF shown = view->mapRectToScene(view->boundingRect());
    EXPECT_TRUE(shown.contains(label->mapRectToScene(label->boundingRect())))
        << "the flute label is out of view";
}

TEST_P(WindowTexts, quickStartGuide)
{
    loadWithBox();
    controller->menuHelpQuickStartGuide();
    QObject *guide = waitFor(QStringLiteral("quickStartGuide"));
    ASSERT_NE(guide, nullptr);
    QObject *steps = guide->findChild<QObject *>(QStringLiteral("steps"));
    ASSERT_NE(steps, nullptr);
    for (int step = 0; step < 9; ++step) {
        steps->setProperty("currentIndex", step);
        check(QStringLiteral("guide-step%1").arg(step + 1));
    }
}

TEST_P(WindowTexts, settingsPaperTypesAboutAndTheInstaller)
{
    loadWithBox();
    controller->menuFileSettings();
    ASSERT_NE(waitFor(QStringLiteral("settingsPopup")), nullptr);
    check(QStringLiteral("settings"));
    closePopups();

    controller->menuFilePaperTypes();
    QObject *paperTypes = waitFor(QStringLiteral("paperTypesPopup"));
    ASSERT_NE(paperTypes, nullptr);
    check(QStringLiteral("paper-types"));
    QQuickItem *list = nullptr;
    for (QQuickItem *popup : openPopups())
        list = list ? list : itemNamed(popup, QStringLiteral("paperTypesView"));
    ASSERT_NE(list, nullptr);
    list->setProperty("currentIndex", 0);
    check(QStringLiteral("paper-types-preset"));
    closePopups();

    controller->menuHelpAbout();
    ASSERT_NE(waitFor(QStringLiteral("aboutPopup")), nullptr);
    check(QStringLiteral("about"));
    closePopups();

    controller->menuFilePluginsInstaller();
    QQuickItem *stack = stackShowing(QStringLiteral("installerStack"), QString());
    ASSERT_NE(stack, nullptr);
    check(QStringLiteral("installer-selector"));
    for (const char *name : { "BeforeInstallPage", "AfterInstallPage", "ErrorInstallPage" }) {
        QQmlExpression push(qmlContext(stack), stack,
            QStringLiteral("push(\"qrc:/qml/MainWindow/PluginsInstaller/%1.qml\")")
                .arg(QLatin1String(name)));
        push.evaluate();
        ASSERT_FALSE(push.hasError()) << push.error().toString().toStdString();
        ASSERT_TRUE(qv::test::waitUntil(
            [&] { return !stack->property("busy").toBool(); }, qv::test::kPatienceMs));
        check(QStringLiteral("installer-%1").arg(QLatin1String(name)));
    }
}

TEST_P(WindowTexts, updates)
{
    loadWithBox();
    UpdateCheckerPresenter *updates = controller->updates().get();
    struct sState
    {
        const char *status;
        QString error;
    };
    // The error names the log file: a long path, as a user's temporary folder may give.
    const QString failed
        = QCoreApplication::translate("Updates",
            "%1 failed to check for updates.\nTry again later or see the log for more "
            "information:\n%2")
              .arg(QStringLiteral("Quorvel"),
                  QStringLiteral("/home/designer.name/.cache/tmp/Quorvel/application.txt"));
    const sState states[]
        = { { "checking", "" }, { "free", "" }, { "error", failed }, { "none", "" } };
    updates->setVersionNew(QStringLiteral("3.5.0 (beta)"));
    updates->setUrl(QStringLiteral("https://www.quillbarrow.com/quorvel/"));
    for (const sState &state : states) {
        updates->setError(state.error);
        updates->setStatus(QString::fromLatin1(state.status));
        controller->menuHelpCheckForUpdates();
        ASSERT_NE(waitFor(QStringLiteral("updateCheckerPopup")), nullptr);
        check(QStringLiteral("update-%1").arg(QLatin1String(state.status)));
        closePopups();
    }
}

TEST_P(WindowTexts, receiveAndSendPopupsAndTheGenerator)
{
    loadWithBox();
    for (const char *button : { "receiveButton", "sendButton" }) {
        page().click(centreOf(item(QLatin1String(button))));
        // The pointer leaves the button, whose tooltip would cover the popup.
        QTest::mouseMove(&page().widget(), QPoint(2, 2));
        ASSERT_TRUE(
            qv::test::waitUntil([&] { return !openPopups().isEmpty(); }, qv::test::kPatienceMs));
        check(QLatin1String(button));
        closePopups();
    }

    show(QStringLiteral("DielineGenerator/DielineGeneratorPopup.qml"));
    ASSERT_NE(
        stackShowing(QStringLiteral("generatorStack"), QStringLiteral("dielineSelector")), nullptr);
    check(QStringLiteral("generator-selector"));
    QQuickItem *selector
        = stackShowing(QStringLiteral("generatorStack"), QStringLiteral("dielineSelector"))
              ->property("currentItem")
              .value<QQuickItem *>();
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(qv::test::waitUntil(
        [&] { return !selector->property("loading").toBool(); }, qv::test::kPatienceMs));
    QMetaObject::invokeMethod(selector, "select", Q_ARG(QVariant, 1), Q_ARG(QVariant, 0));
    QMetaObject::invokeMethod(selector, "next");
    ASSERT_NE(
        stackShowing(QStringLiteral("generatorStack"), QStringLiteral("dielineOptions")), nullptr);
    fromData = { QStringLiteral("Width"), QStringLiteral("Lid"), QStringLiteral("With lid"),
        QStringLiteral("Paper Thickness") };
    check(QStringLiteral("generator-options"));
    fromData.clear();
    closePopups();

    settings->set(QStringLiteral("OnlineGeneratorUrl"), QStringLiteral("http://127.0.0.1:9/api"));
    show(QStringLiteral("DielineGenerator/DielineGeneratorPopup.qml"));
    ASSERT_NE(
        stackShowing(QStringLiteral("generatorStack"), QStringLiteral("dielineError")), nullptr);
    check(QStringLiteral("generator-error"));
}

TEST_P(WindowTexts, filePanelsOpenProjectRenderingAndTranslationEditor)
{
    loadWithBox();
    leftMenuSelect(0);
    page().click(centreOf(item(QStringLiteral("openButton"))));
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return !openPopups().isEmpty(); }, qv::test::kPatienceMs));
    check(QStringLiteral("open-project"));
    closePopups();

    controller->menuFileRenderScene();
    QObject *rendering = waitFor(QStringLiteral("renderingPopup"));
    ASSERT_NE(rendering, nullptr);
    check(QStringLiteral("rendering-renderers"));
    QMetaObject::invokeMethod(rendering, "selectRenderer", Q_ARG(QVariant, 0));
    check(QStringLiteral("rendering-options"));
    closePopups();

    TranslationServer server(QStringLiteral(QV_TEST_DATA), QStringLiteral("https://example.com"));
    QObject *presenter = server.makeTranslationPresenter();
    page().widget().setContextProperty(QStringLiteral("testPresenter"), presenter);
    show(TranslationServer::translationEditorUrl(), QStringLiteral("{ presenter: testPresenter }"));
    ASSERT_TRUE(
        qv::test::waitUntil([&] { return !openPopups().isEmpty(); }, qv::test::kPatienceMs));
    listsSources = true;
    check(QStringLiteral("translation-editor"));
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowTexts,
    ::testing::Values(sShownAs { "English", kFirstPageSize },
        sShownAs { "Russian", kFirstPageSize }, sShownAs { "English", kSmallestPageSize },
        sShownAs { "Russian", kSmallestPageSize }),
    nameOf);

// The labels, buttons and combo boxes that keep a fixed width for the English texts.
using GrowingControls = WindowTexts;

TEST_P(GrowingControls, areAsWideAsTheirTexts)
{
    loadWithBox();
    QStringList cut;
    leftMenuSelect(1);
    cut << cutText(qobject_cast<QQuickItem *>(waitFor(QStringLiteral("flute"))));

    controller->menuFileRenderScene();
    QObject *rendering = waitFor(QStringLiteral("renderingPopup"));
    ASSERT_NE(rendering, nullptr);
    QMetaObject::invokeMethod(rendering, "selectRenderer", Q_ARG(QVariant, 0));
    for (const char *name : { "outputFileNameLabel", "renderStart" })
        cut << cutText(popupItem(QLatin1String(name)));
    closePopups();

    controller->updates()->setStatus(QStringLiteral("free"));
    controller->menuHelpCheckForUpdates();
    for (const char *name : { "updateMainButton", "updateLaterButton" })
        cut << cutText(popupItem(QLatin1String(name)));
    closePopups();

    controller->menuFilePaperTypes();
    for (const char *name : { "addOrCloneButton", "deleteButton", "resetButton", "flute" })
        cut << cutText(popupItem(QLatin1String(name)));
    if (QQuickItem *list = popupItem(QStringLiteral("paperTypesView")))
        list->setProperty("currentIndex", 0);
    cut << cutText(popupItem(QStringLiteral("addOrCloneButton")));
    closePopups();

    controller->menuFileSettings();
    for (const char *key : { "Units", "DefaultPaperFluteDirection" }) {
        QQuickItem *row = popupItem(QLatin1String(key));
        cut << cutText(row ? row->property("comboBox").value<QQuickItem *>() : nullptr);
    }
    cut.removeAll(QString());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, GrowingControls,
    ::testing::Values(
        sShownAs { "Russian", kFirstPageSize }, sShownAs { "Stretched", kFirstPageSize }),
    nameOf);

} // namespace
