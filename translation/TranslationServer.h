#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QMenu;

namespace translation {
class TranslationManager;
class TranslationsPresenter;
} // namespace translation

// The one owner of the translation machinery behind `translate`: the process's translation
// manager, the language installed at start and the Help > Language submenu, whose choices it
// announces through its signals. A chosen language takes effect at the next start. Made once
// by Application, which registers the translation resources first. GUI thread.
class TranslationServer : public QObject
{
    Q_OBJECT

public:
    // `dataPath`: the application data folder, whose "lang" folder holds the user translations;
    // `helpUrl`: the page about making translations, for the translation editor.
    TranslationServer(const QString &dataPath, const QString &helpUrl);
    ~TranslationServer() override;

    // Installs the named translation as the application's translator; a blank name installs
    // nothing. Throws std::runtime_error when the translation cannot be read.
    void loadTranslation(const QString &name);
    // Whether the program shows the translation `name` now (letter case ignored): the one
    // installed, or, when none is, the first embedded one, whose texts are the program's own.
    bool isShown(const QString &name) const;
    // The translation editor page.
    static QString translationEditorUrl();

    // Rebuilds the Language submenu from the translation folders: the embedded translations,
    // the community ones, "Edit Translations...", the user ones. Items named `current` (letter
    // case ignored) are checked; an empty `current` checks the first embedded item.
    void setupMenu(QMenu *menu, const QString &current);

    // A new presenter of the translation editor over the shared manager, owned by the QML
    // engine (JavaScript ownership).
    translation::TranslationsPresenter *makeTranslationPresenter();

signals:
    void showTranslationEditor();
    void activateTranslation(QString lang);

private slots:
    void onActivateTranslation();

private:
    void addLanguageActions(QMenu *menu, const QStringList &names, const QString &current,
        const char *emptyText, bool checkFirstWhenNoCurrent);

    // Shared with the translation editor's presenters, which also get the help address.
    const std::shared_ptr<translation::TranslationManager> m_manager;
    const QString m_helpUrl;
    // The translation installed, empty while none is.
    QString m_installed;
};
