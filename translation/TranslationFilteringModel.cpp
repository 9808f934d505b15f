/*
 * Narrows a shared message model to the rows that fit a search text and a hide-finished switch.
 * setFilteringOptions stores both and restarts the filtering, for which the base class asks
 * filterAcceptsRow about source rows. get goes the other way, from a shown row to its source row.
 */
#include "translation/TranslationFilteringModel.h"

#include "translation/TranslationModel.h"

namespace translation {

TranslationFilteringModel::TranslationFilteringModel(std::shared_ptr<TranslationModel> messages)
    : m_messages(std::move(messages))
{
    // setSourceModel takes no ownership; the shared pointer in m_messages keeps the source model
    // alive.
    setSourceModel(m_messages.get());
}

TranslationFilteringModel::~TranslationFilteringModel() = default;

void TranslationFilteringModel::setFilteringOptions(const QString &text, bool hideTranslated)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_text && hideTranslated == m_hideTranslated)
        return;
    m_text = trimmed;
    m_lowerText = trimmed.toLower();
    m_hideTranslated = hideTranslated;
    invalidateFilter();
}

QVariantMap TranslationFilteringModel::get(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    return m_messages->get(mapToSource(index(row, 0)).row());
}

bool TranslationFilteringModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (m_text.isEmpty() && !m_hideTranslated)
        return true;
    const QModelIndex at = m_messages->index(sourceRow);
    if (m_hideTranslated && at.data(TranslationModel::OkRole).toBool())
        return false;
    for (int role : { TranslationModel::ContextRole, TranslationModel::SourceRole,
             TranslationModel::TranslationRole, TranslationModel::CommentRole }) {
        // With only the switch set the text is empty, and an unfinished row passes here, since a
        // string contains the empty one.
        if (at.data(role).toString().toLower().contains(m_lowerText))
            return true;
    }
    return false;
}

} // namespace translation
