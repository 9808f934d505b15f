#pragma once

#include "translation/TranslationMap.h"

#include <QObject>
#include <QVariantList>

#include <memory>
#include <vector>

class QAbstractItemModel;

namespace translation {

class TranslationFilteringModel;
class TranslationManager;
class TranslationModel;

// What the translation editor page binds to: every translation (embedded, community, user),
// the one shown with its filtered messages, and the operations on user translations (edit,
// save, cancel, clone, rename, delete, merge a file in). Each translation is kept aligned with
// the reference. Errors of the invokable operations reach the calling QML as JavaScript errors
// whose message is the error's text; the state is then as it was. When the reference cannot be
// read the presenter holds no translation and `loadError` tells why. Made by TranslationServer
// for each opening of the editor and freed by the QML engine. GUI thread.
class TranslationsPresenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList translations READ translations NOTIFY translationsChanged)
    Q_PROPERTY(int currentTranslationIndex READ currentTranslationIndex WRITE
            setCurrentTranslationIndex NOTIFY currentTranslationIndexChanged)
    Q_PROPERTY(QAbstractItemModel *currentTranslation READ currentTranslation NOTIFY
            currentTranslationIndexChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(bool hideTranslated READ hideTranslated WRITE setHideTranslated NOTIFY filterChanged)
    Q_PROPERTY(QString helpUrl READ helpUrl CONSTANT)
    Q_PROPERTY(QString loadError READ loadError CONSTANT)
    Q_PROPERTY(QString fileManagerName READ fileManagerName CONSTANT)

public:
    TranslationsPresenter(std::shared_ptr<TranslationManager> manager, const QString &helpUrl);
    ~TranslationsPresenter() override;

    // One map per translation: "name", "user" and "title" (built-in ones marked "embedded").
    QVariantList translations() const;
    int currentTranslationIndex() const { return m_currentIndex; }
    void setCurrentTranslationIndex(int index);
    // The filtering model of the current translation, made on first read; null without
    // translations.
    QAbstractItemModel *currentTranslation();
    QString filter() const { return m_filter; }
    void setFilter(const QString &text);
    bool hideTranslated() const { return m_hideTranslated; }
    void setHideTranslated(bool hide);
    QString helpUrl() const { return m_helpUrl; }
    // Why the reference translation could not be read; empty when it was.
    QString loadError() const { return m_loadError; }
    // The desktop's file manager, for "Reveal in %1".
    QString fileManagerName() const;

    Q_INVOKABLE void updateCurrentTranslationItem(
        QString context, QString source, QString translation, QString comment, bool ok);
    // True once the current translation's messages are written; false after an error, whose
    // edits stay in its model, marked modified, for another try.
    Q_INVOKABLE bool saveEditing();
    // Whether the current translation has edits that are not written yet.
    Q_INVOKABLE bool hasUnsavedEdits();
    Q_INVOKABLE void cancelEditing();
    Q_INVOKABLE void clone(QString name, QString newName);
    Q_INVOKABLE void rename(QString oldName, QString newName);
    Q_INVOKABLE QString translationPath();
    Q_INVOKABLE void deleteTranslation();
    Q_INVOKABLE void mergeTranslation(QString tsPath);

signals:
    void translationsChanged();
    void currentTranslationIndexChanged();
    void filterChanged();
    void currentTranslationUpdated();

private:
    struct sRecord
    {
        QString name;
        bool user = false;
        ContextMap map;
        std::shared_ptr<TranslationModel> messages;
        std::shared_ptr<TranslationFilteringModel> filtering;
    };

    // Runs `operation`; its std::exception becomes a JavaScript error in the calling engine.
    template <typename F> void guarded(F operation);
    void updateFilteringModel();
    sRecord *current();
    // The index of the record named `name`, letter case ignored; -1 when there is none.
    int find(const QString &name) const;
    // The cleaned new name, refused when empty or used by a record or a user file.
    QString freeName(const QString &newName) const;
    // Inserts the user record before the first user record not less than its name (letter case
    // ignored) and makes it current.
    void insertUserRecord(sRecord record);

    std::shared_ptr<TranslationManager> m_manager;
    const QString m_helpUrl;
    QString m_loadError;
    std::vector<sRecord> m_records;
    int m_currentIndex = 0;
    QString m_filter;
    bool m_hideTranslated = false;
};

} // namespace translation
