#pragma once

#include <QSortFilterProxyModel>
#include <QVariantMap>

#include <memory>

namespace translation {

class TranslationModel;

// The editor's view of a message model: the rows whose context, source, translation or comment
// holds the filter text in any letter case, optionally without the finished ones. Filters only,
// never sorts. GUI thread.
class TranslationFilteringModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit TranslationFilteringModel(std::shared_ptr<TranslationModel> messages);
    ~TranslationFilteringModel() override;

    // Filters anew only when the trimmed text or the flag changed.
    void setFilteringOptions(const QString &text, bool hideTranslated);
    // The message of the shown row (TranslationModel::get); an empty map out of range.
    Q_INVOKABLE QVariantMap get(int row) const;

    TranslationModel &messages() const { return *m_messages; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    std::shared_ptr<TranslationModel> m_messages;
    QString m_text;
    QString m_lowerText;
    bool m_hideTranslated = false;
};

} // namespace translation
