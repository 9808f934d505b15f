#pragma once

#include "translation/TranslationMap.h"

#include <QDir>
#include <QObject>
#include <QStringList>

namespace translation {

// Knows where translations live: the built-in ones under ":/lang/" ("English", the reference
// and embedded translation, and the community translations) and the user's TS files in the
// folder "lang" of the data path. Reads a translation by name (a user file wins over a built-in
// one), installs one as the application's translator and saves user translations. The built-in
// lists are fixed at construction; the user folder is read afresh on every call. Errors pass to
// the caller as std::runtime_error. One per process, made by TranslationServer and shared with
// the editor's presenters. GUI thread.
class TranslationManager : public QObject
{
    Q_OBJECT

public:
    explicit TranslationManager(const QString &dataPath);

    QStringList embeddedTranslations() const;
    QStringList communityTranslations() const;
    // Names of the readable TS files in the user folder, letter case significant in the order.
    QStringList userTranslations() const;

    QDir userDir() const;
    QString userTranslationFilePath(const QString &name) const;

    ContextMap readTranslation(const QString &name) const;
    ContextMap referenceTranslation() const;

    // Installs the translation as the application's translator for the rest of the process,
    // with Qt's own translations for its language (installQtTranslations) and its dates in
    // the system locale (useLanguageDates); a blank name installs nothing, so the English
    // source texts show.
    void activateTranslation(const QString &name);
    // Writes the map as the user file of `name`, creating the user folder when needed. A name
    // whose file would land outside the user folder is refused.
    void saveTranslation(const QString &name, const ContextMap &map);

private:
    QString userFolderPath() const;

    const QString m_dataPath;
    QStringList m_embedded;
    QStringList m_community;
};

} // namespace translation
