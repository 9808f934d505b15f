/*
 * Holds the translations as records and carries out the editor page's commands on them. The
 * constructor loads the readable translations, aligned with the reference; currentTranslation
 * builds a record's two models when first asked, and edits go to those models. saveEditing writes
 * them to the user file and into the record's map, while cancelEditing drops them, to be built
 * again from that map. Saving, merging and updating items need the models, so currentTranslation
 * has to be called first. Commands that can fail run inside guarded, which hands exceptions to the
 * script engine.
 */
#include "translation/TranslationsPresenter.h"

#include "toolbox/qt/files/FreeNames.h"
#include "toolbox/qt/files/WriteError.h"
#include "translation/TranslationFile.h"
#include "translation/TranslationFilteringModel.h"
#include "translation/TranslationManager.h"
#include "translation/TranslationModel.h"
#include "translation/fileManagerName.h"
#include "translation/translate.h"
#include "translation/utils.h"

#include <QFile>
#include <QJSEngine>
#include <QQmlEngine>

#include <stdexcept>

namespace translation {

namespace {

const char *const kContext = "Translation Editor";

// The text travels as UTF-8, and guarded turns it back with fromUtf8. As this never returns, code
// after a check can use the checked pointer.
[[noreturn]] void fail(const QString &message) { throw std::runtime_error(message.toStdString()); }

QString alreadyUsed(const QString &name)
{
    return translate(kContext, "Name \"%1\" is already used, try choosing a different one.")
        .arg(name);
}

} // namespace

TranslationsPresenter::TranslationsPresenter(
    std::shared_ptr<TranslationManager> manager, const QString &helpUrl)
    : m_manager(std::move(manager))
    , m_helpUrl(helpUrl)
{
    ContextMap reference;
    try {
        reference = m_manager->referenceTranslation();
    } catch (const std::exception &e) {
        // With no reference there is nothing to align with: the list stays empty and m_loadError
        // holds the reason.
        m_loadError = QString::fromUtf8(e.what());
        return;
    }
    const auto add = [&](const QStringList &names, bool user) {
        for (const QString &name : names) {
            try {
                m_records.push_back(
                    { name, user, merge(m_manager->readTranslation(name), reference), {}, {} });
            } catch (const std::exception &) {
                // A translation that cannot be read is not offered.
            }
        }
    };
    // Built-in records come first and user records last; insertUserRecord counts on this order.
    add(m_manager->embeddedTranslations(), false);
    add(m_manager->communityTranslations(), false);
    add(m_manager->userTranslations(), true);
}

TranslationsPresenter::~TranslationsPresenter() = default;

template <typename F> void TranslationsPresenter::guarded(F operation)
{
    try {
        operation();
    } catch (const std::exception &e) {
        QJSEngine *engine = qjsEngine(this);
        // Without an engine the exception goes on to the C++ caller. With one, throwError raises a
        // script error and guarded returns normally, so a caller's result must already hold its
        // failure value: false in saveEditing, an empty path in translationPath.
        if (!engine)
            throw;
        engine->throwError(QString::fromUtf8(e.what()));
    }
}

QVariantList TranslationsPresenter::translations() const
{
    QVariantList list;
    for (const sRecord &record : m_records) {
        // arg() applies to the suffix alone, so a "%1" inside a translation's name stays as it is.
        // Community translations get the suffix too.
        const QString title = record.user
            ? record.name
            : record.name + QStringLiteral(" (%1)").arg(translate(kContext, "embedded"));
        list.append(QVariantMap { { QStringLiteral("name"), record.name },
            { QStringLiteral("user"), record.user }, { QStringLiteral("title"), title } });
    }
    return list;
}

// Null when the index fits no record, as with an empty list. The pointer is good only until a
// record is inserted or erased.
TranslationsPresenter::sRecord *TranslationsPresenter::current()
{
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_records.size()))
        return nullptr;
    return &m_records[m_currentIndex];
}

void TranslationsPresenter::setCurrentTranslationIndex(int index)
{
    // With three records, 7 becomes 2 and -1 becomes 0; with none the result is 0, for which
    // current() gives null.
    index = qBound(0, index, qMax(0, static_cast<int>(m_records.size()) - 1));
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    emit currentTranslationIndexChanged();
    updateFilteringModel();
}

QAbstractItemModel *TranslationsPresenter::currentTranslation()
{
    sRecord *record = current();
    if (!record)
        return nullptr;
    // Built once from the record's map and then kept, so unsaved edits survive a switch to another
    // translation and back.
    if (!record->filtering) {
        record->messages = std::make_shared<TranslationModel>(record->map);
        record->filtering = std::make_shared<TranslationFilteringModel>(record->messages);
        // The record owns its models; QML only borrows them.
        QQmlEngine::setObjectOwnership(record->filtering.get(), QQmlEngine::CppOwnership);
        record->filtering->setFilteringOptions(m_filter, m_hideTranslated);
    }
    return record->filtering.get();
}

void TranslationsPresenter::setFilter(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_filter)
        return;
    m_filter = trimmed;
    emit filterChanged();
    updateFilteringModel();
    emit currentTranslationUpdated();
}

void TranslationsPresenter::setHideTranslated(bool hide)
{
    if (hide == m_hideTranslated)
        return;
    m_hideTranslated = hide;
    emit filterChanged();
    updateFilteringModel();
    emit currentTranslationUpdated();
}

void TranslationsPresenter::updateFilteringModel()
{
    // A record without models needs nothing here: currentTranslation passes the options on when it
    // builds them.
    if (sRecord *record = current(); record && record->filtering)
        record->filtering->setFilteringOptions(m_filter, m_hideTranslated);
}

QString TranslationsPresenter::fileManagerName() const
{
    const QString name = desktopFileManagerName();
    return name.isEmpty() ? translate(kContext, "File Manager") : name;
}

void TranslationsPresenter::updateCurrentTranslationItem(
    QString context, QString source, QString translation, QString comment, bool ok)
{
    sRecord *record = current();
    if (!record || !record->messages)
        return;
    // updateItem takes the comment before the translation, the reverse of this method's
    // parameters. Both are QStrings, so a mix-up would compile.
    record->messages->updateItem(context, source, comment, translation, ok);
    emit currentTranslationUpdated();
}

bool TranslationsPresenter::saveEditing()
{
    bool saved = false;
    guarded([this, &saved] {
        sRecord *record = current();
        if (!record || !record->user)
            fail(translate(
                kContext, "Can't save embedded translation, please report this to support."));
        if (!record->messages)
            fail(translate(kContext,
                "The translation is not ready to be saved, please report this to support."));
        const ContextMap map = record->messages->save();
        // The file is written first: if that throws, the record's map and the modified marks stay
        // as they were, and hasUnsavedEdits still reports the edits.
        m_manager->saveTranslation(record->name, map);
        record->map = map;
        record->messages->resetModified();
        saved = true;
    });
    return saved;
}

bool TranslationsPresenter::hasUnsavedEdits()
{
    const sRecord *record = current();
    return record && record->messages && record->messages->isModified();
}

// Moving the models out leaves the record without any, so the next currentTranslation builds them
// from the map as last loaded or saved. The index signal goes out although the number is the same.
void TranslationsPresenter::cancelEditing()
{
    sRecord *record = current();
    if (!record)
        return;
    // The old models live until the page has taken the fresh ones.
    const auto messages = std::move(record->messages);
    const auto filtering = std::move(record->filtering);
    emit currentTranslationIndexChanged();
}

int TranslationsPresenter::find(const QString &name) const
{
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Callers must use the returned name, as cleaning may have changed it. The check against the
// records ignores letter case: "german" is refused while "German" exists. A refusal is an
// exception, so the call belongs inside guarded.
QString TranslationsPresenter::freeName(const QString &newName) const
{
    const QString name = utils::SanitizeFilename(newName, QStringLiteral("_"));
    if (name.isEmpty())
        fail(translate(kContext, "Enter a name for the translation."));
    // A user file that could not be read is no record, yet it is not overwritten either; one
    // whose state the folder will not tell stops with the system's reason.
    if (find(name) >= 0
        || toolbox::qt::files::nameIsTaken(m_manager->userTranslationFilePath(name)))
        fail(alreadyUsed(name));
    return name;
}

void TranslationsPresenter::insertUserRecord(sRecord record)
{
    auto at = m_records.begin();
    // Stops at the first user record that does not sort before the new name, or at the end. With
    // built-in "English" and "French" and the user's "Alpha" and "Delta", "beta" lands before
    // "Delta", at index 3.
    while (at != m_records.end()
        && !(at->user && at->name.compare(record.name, Qt::CaseInsensitive) >= 0))
        ++at;
    at = m_records.insert(at, std::move(record));
    emit translationsChanged();
    // Set directly: the new record can get the very index that was current, and
    // setCurrentTranslationIndex would then return without a signal.
    m_currentIndex = static_cast<int>(at - m_records.begin());
    emit currentTranslationIndexChanged();
    updateFilteringModel();
}

void TranslationsPresenter::clone(QString name, QString newName)
{
    guarded([&] {
        const int source = find(name);
        if (source < 0)
            fail(translate(kContext, "Can't clone \"%1\": no such translation found!").arg(name));
        const QString cleaned = freeName(newName);
        // This map holds the state last loaded or saved, without edits still in the models. The
        // file is written before the record is added, so a failed write leaves the list unchanged.
        const ContextMap map = m_records[source].map;
        m_manager->saveTranslation(cleaned, map);
        insertUserRecord({ cleaned, true, map, {}, {} });
    });
}

void TranslationsPresenter::rename(QString oldName, QString newName)
{
    guarded([&] {
        const int index = find(oldName);
        if (index < 0)
            fail(translate(kContext, "Can't rename \"%1\": no such translation found!")
                     .arg(oldName));
        if (!m_records[index].user)
            fail(translate(kContext, "Can't rename \"%1\": it is an embedded translation")
                     .arg(oldName));
        const QString cleaned = freeName(newName);
        // Built from the record's name, because oldName may differ from it in letter case.
        const QString from = m_manager->userTranslationFilePath(m_records[index].name);
        const QString to = m_manager->userTranslationFilePath(cleaned);
        QFile file(from);
        // QFile::rename does not overwrite: it fails when the target exists. The record changes
        // only after it has succeeded.
        if (!file.rename(to))
            fail(toolbox::qt::files::WriteError(
                toolbox::qt::files::WriteError::Rename, from, file.errorString())
                     .message());
        // The models move along with the record, so unsaved edits outlive the rename. The record
        // is taken out and inserted anew because its place depends on the name.
        sRecord record = std::move(m_records[index]);
        m_records.erase(m_records.begin() + index);
        record.name = cleaned;
        insertUserRecord(std::move(record));
    });
}

QString TranslationsPresenter::translationPath()
{
    QString path;
    guarded([&] {
        const sRecord *record = current();
        if (!record || !record->user)
            fail(translate(kContext, "Can't get the path of embedded translation"));
        path = m_manager->userTranslationFilePath(record->name);
    });
    return path;
}

void TranslationsPresenter::deleteTranslation()
{
    guarded([this] {
        const sRecord *record = current();
        if (!record || !record->user)
            fail(translate(kContext, "Can't delete embedded translation"));
        const QString path = m_manager->userTranslationFilePath(record->name);
        // The record goes only after its file is gone; a failure here leaves the list as it was.
        if (!QFile::remove(path))
            fail(translate(kContext, "Unable to delete translation at \"%1\"").arg(path));
        // The removed record's models live until the page has taken the next ones.
        const sRecord removed = std::move(m_records[m_currentIndex]);
        m_records.erase(m_records.begin() + m_currentIndex);
        // Deleting index 3 of four records gives 2, the new last one. Deleting index 1 keeps 1,
        // where the next record has moved up; the index signal is needed even then, because
        // another translation is now current.
        m_currentIndex = qMin(m_currentIndex, qMax(0, static_cast<int>(m_records.size()) - 1));
        emit currentTranslationIndexChanged();
        emit translationsChanged();
        updateFilteringModel();
    });
}

void TranslationsPresenter::mergeTranslation(QString tsPath)
{
    guarded([&] {
        sRecord *record = current();
        if (!record || !record->user)
            fail(translate(kContext, "Can't merge into embedded translation"));
        if (!record->messages)
            fail(translate(kContext,
                "The translation is not ready to be merged, please report this to support."));
        // The file is read and parsed before the first row changes, so a failure there leaves the
        // rows alone. Merged rows are only marked modified: saveEditing stores them, and
        // cancelEditing discards them.
        record->messages->merge(parse(utils::ReadAllFile(tsPath)));
    });
}

} // namespace translation
