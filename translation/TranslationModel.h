#pragma once

#include "translation/TranslationMap.h"

#include <QAbstractListModel>
#include <QVariantMap>
#include <QVector>

namespace translation {

// The messages of one translation for the editor's list: one row per message, contexts in
// order and messages in key order within each. Rows edited or merged are marked modified until
// the next save. GUI thread.
class TranslationModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum eRole {
        ContextRole = Qt::UserRole + 1,
        SourceRole,
        TranslationRole,
        CommentRole,
        OkRole,
        ModifiedRole,
    };

    explicit TranslationModel(const ContextMap &map);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // "context", "source", "translation", "comment", "ok" and "modified" of the row; an empty
    // map for a row out of range.
    Q_INVOKABLE QVariantMap get(int row) const;

    // The first row of that context, source and comment takes the translation and state and is
    // marked modified; without such a row nothing changes.
    void updateItem(const QString &context, const QString &source, const QString &comment,
        const QString &translation, bool ok);
    // The rows as a context map.
    ContextMap save() const;
    // Whether a row is marked modified.
    bool isModified() const;
    void resetModified();
    // Takes the entries of `map` that have a row: a row changes unless it already holds the
    // same text and state, or it is finished while the incoming entry is not.
    void merge(const ContextMap &map);

private:
    struct sRow
    {
        QString context;
        QString source;
        QString translation;
        QString comment;
        bool ok = false;
        bool modified = false;
    };

    void setRow(int row, const QString &translation, bool ok);

    QVector<sRow> m_rows;
};

} // namespace translation
