/*
 * Flattens a context map into a list of rows, lets the editor change them and builds a map from
 * them again. Rows are neither added nor removed after construction, so a row number keeps its
 * message. updateItem and merge change rows through setRow, which marks the row modified and tells
 * the views; resetModified clears the marks.
 */
#include "translation/TranslationModel.h"

#include <algorithm>

namespace translation {

TranslationModel::TranslationModel(const ContextMap &map)
{
    for (auto context = map.cbegin(); context != map.cend(); ++context) {
        for (auto message = context->cbegin(); message != context->cend(); ++message) {
            // The values are given by position, in the order of sRow's fields, where the
            // translation comes before the comment.
            m_rows.append({ context.key(), message.key().source, message->translation,
                message.key().comment, message->ok, false });
        }
    }
}

int TranslationModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant TranslationModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const sRow &row = m_rows[index.row()];
    switch (role) {
    case ContextRole:
        return row.context;
    case SourceRole:
        return row.source;
    case TranslationRole:
        return row.translation;
    case CommentRole:
        return row.comment;
    case OkRole:
        return row.ok;
    case ModifiedRole:
        return row.modified;
    default:
        return {};
    }
}

QHash<int, QByteArray> TranslationModel::roleNames() const
{
    // QML delegates bind to these names; get() uses the same words as keys.
    return { { ContextRole, "context" }, { SourceRole, "source" },
        { TranslationRole, "translation" }, { CommentRole, "comment" }, { OkRole, "ok" },
        { ModifiedRole, "modified" } };
}

QVariantMap TranslationModel::get(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const sRow &r = m_rows[row];
    return { { QStringLiteral("context"), r.context }, { QStringLiteral("source"), r.source },
        { QStringLiteral("translation"), r.translation }, { QStringLiteral("comment"), r.comment },
        { QStringLiteral("ok"), r.ok }, { QStringLiteral("modified"), r.modified } };
}

// `row` must be in range; the callers take it from a loop over m_rows. The mark is set even when
// the new values equal the old ones. dataChanged names no roles, which means that any may have
// changed, so a filtering proxy tests the row again.
void TranslationModel::setRow(int row, const QString &translation, bool ok)
{
    sRow &r = m_rows[row];
    r.translation = translation;
    r.ok = ok;
    r.modified = true;
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

void TranslationModel::updateItem(const QString &context, const QString &source,
    const QString &comment, const QString &translation, bool ok)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        const sRow &r = m_rows[row];
        if (r.context == context && r.source == source && r.comment == comment) {
            setRow(row, translation, ok);
            return;
        }
    }
}

ContextMap TranslationModel::save() const
{
    // A context that came in without messages left no row behind, so it is absent from the result.
    ContextMap map;
    for (const sRow &r : m_rows)
        map[r.context].insert({ r.source, r.comment }, { r.translation, r.ok });
    return map;
}

bool TranslationModel::isModified() const
{
    return std::any_of(
        m_rows.cbegin(), m_rows.cend(), [](const sRow &row) { return row.modified; });
}

void TranslationModel::resetModified()
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (!m_rows[row].modified)
            continue;
        m_rows[row].modified = false;
        const QModelIndex at = index(row);
        // Only the mark changed, so views need not read the texts again.
        emit dataChanged(at, at, { ModifiedRole });
    }
}

void TranslationModel::merge(const ContextMap &map)
{
    for (int row = 0; row < m_rows.size(); ++row) {
        const sRow &r = m_rows[row];
        const auto context = map.constFind(r.context);
        if (context == map.cend())
            continue;
        const auto entry = context->constFind({ r.source, r.comment });
        if (entry == context->cend())
            continue;
        const bool same = entry->translation == r.translation && entry->ok == r.ok;
        // A finished row never falls back to an unfinished text.
        if (same || (r.ok && !entry->ok))
            continue;
        // Reached, for example, when an unfinished "" meets a finished "Ja", or when both are
        // finished and the texts differ: the incoming one wins.
        setRow(row, entry->translation, entry->ok);
    }
}

} // namespace translation
