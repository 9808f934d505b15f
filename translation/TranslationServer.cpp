/*
 * Connects the translation manager to the program's Language menu and to the editor page.
 * loadTranslation installs a language and remembers its name for isShown. setupMenu fills the menu
 * from the manager's three lists; a click on a language reaches onActivateTranslation, which only
 * announces the chosen name and installs nothing.
 */
#include "translation/TranslationServer.h"

#include "translation/TranslationManager.h"
#include "translation/TranslationsPresenter.h"
#include "translation/translate.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QMenu>
#include <QQmlEngine>

// Resource functions live in the global namespace.
static void registerEditorPage() { Q_INIT_RESOURCE(translation_editor); }

namespace {

// Must equal the context written in the QT_TRANSLATE_NOOP marks below, because the marked texts
// are looked up under this one.
const char *const kContext = "Translation Editor";
// Carries the translation's name from addLanguageActions to onActivateTranslation.
const char *const kLanguageProperty = "language";

} // namespace

TranslationServer::TranslationServer(const QString &dataPath, const QString &helpUrl)
    : m_manager(std::make_shared<translation::TranslationManager>(dataPath))
    , m_helpUrl(helpUrl)
{
    registerEditorPage();
    qRegisterMetaType<translation::TranslationsPresenter *>("translation::TranslationsPresenter *");
    // The presenter's message lists reach QML through this type.
    qRegisterMetaType<QAbstractItemModel *>();
}

TranslationServer::~TranslationServer() = default;

void TranslationServer::loadTranslation(const QString &name)
{
    // A translation that cannot be read throws here, before m_installed changes, so isShown keeps
    // to what was installed earlier.
    m_manager->activateTranslation(name);
    if (!name.trimmed().isEmpty())
        m_installed = name;
}

bool TranslationServer::isShown(const QString &name) const
{
    const QString shown
        = m_installed.isEmpty() ? m_manager->embeddedTranslations().value(0) : m_installed;
    // value(0) of an empty list is an empty string: with nothing installed and no embedded
    // translation, no name counts as shown.
    return !shown.isEmpty() && name.compare(shown, Qt::CaseInsensitive) == 0;
}

QString TranslationServer::translationEditorUrl()
{
    return QStringLiteral("qrc:/qml-translation/TranslationEditor/TranslationEditor.qml");
}

void TranslationServer::addLanguageActions(QMenu *menu, const QStringList &names,
    const QString &current, const char *emptyText, bool checkFirstWhenNoCurrent)
{
    if (names.isEmpty()) {
        menu->addAction(emptyText ? translate(kContext, emptyText) : QString())->setEnabled(false);
        return;
    }
    for (int i = 0; i < names.size(); ++i) {
        const QString &name = names[i];
        // Names are shown as stored: they are the translations' own names.
        QAction *action = menu->addAction(name);
        action->setProperty(kLanguageProperty, name);
        // With `current` "german" the item "German" is checked. With an empty `current` the first
        // item is checked, but only where the caller asks for it, as setupMenu does for the
        // embedded list.
        const bool checked = name.compare(current, Qt::CaseInsensitive) == 0
            || (checkFirstWhenNoCurrent && i == 0 && current.isEmpty());
        if (checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        connect(action, &QAction::triggered, this, &TranslationServer::onActivateTranslation);
    }
}

void TranslationServer::setupMenu(QMenu *menu, const QString &current)
{
    // Without this a second call would append the items again; clear() also deletes the actions
    // the menu owns, and their connections with them.
    menu->clear();
    addLanguageActions(menu, m_manager->embeddedTranslations(), current, nullptr, true);

    menu->addSeparator();
    menu->addAction(translate(kContext, "Community Translations"))->setEnabled(false);
    addLanguageActions(menu, m_manager->communityTranslations(), current,
        QT_TRANSLATE_NOOP("Translation Editor", "No community translations"), false);

    menu->addSeparator();
    connect(menu->addAction(translate(kContext, "Edit Translations...")), &QAction::triggered, this,
        &TranslationServer::showTranslationEditor);

    menu->addSeparator();
    menu->addAction(translate(kContext, "User Translations"))->setEnabled(false);
    addLanguageActions(menu, m_manager->userTranslations(), current,
        QT_TRANSLATE_NOOP("Translation Editor", "No user translations"), false);
}

void TranslationServer::onActivateTranslation()
{
    // sender() is null when the slot is called directly, and then nothing is emitted.
    if (const auto *action = qobject_cast<const QAction *>(sender()))
        emit activateTranslation(action->property(kLanguageProperty).toString());
}

translation::TranslationsPresenter *TranslationServer::makeTranslationPresenter()
{
    auto *presenter = new translation::TranslationsPresenter(m_manager, m_helpUrl);
    // The presenter has no parent, so the engine's garbage collection frees it. Its own share of
    // the manager keeps the manager alive even if the server goes first.
    QQmlEngine::setObjectOwnership(presenter, QQmlEngine::JavaScriptOwnership);
    return presenter;
}
