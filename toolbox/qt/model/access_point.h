#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

namespace toolbox::qt::model {

class DataStore;

using access_points_t = QList<std::pair<DataStore *, QString>>;

// One resolved place in a tree of data stores: a store and a key within it. Key paths name
// such places by dotted pieces from a starting store: "dieline.folds.items[3].angle",
// "elementsList.items[*].name", "materialFront.*", "items<app::model::Curve2d>[*].name".
// The store is not owned. Runs on the thread that owns the stores.
class access_point : public std::pair<DataStore *, QString>
{
public:
    access_point()
        : std::pair<DataStore *, QString>(nullptr, QString())
    { }
    access_point(DataStore *store, const QString &key)
        : std::pair<DataStore *, QString>(store, key)
    { }
    access_point(const std::pair<DataStore *, QString> &other)
        : std::pair<DataStore *, QString>(other)
    { }

    // The topmost master of `store` and the full key path from it to `key`.
    static access_point traceKeyPath(DataStore *store, const QString &key);
    // Resolves `keyPath` below `store` into `out`, depth-first, one entry per resolved piece on
    // every branch; true when the whole path resolved on every branch.
    static bool traceWholeOrPartialPath(
        DataStore *store, const QString &keyPath, access_points_t &out);
    // As above; throws when the path does not resolve whole.
    static access_points_t traceWholePath(DataStore *store, const QString &keyPath);
    // The place a single-branch path ends at.
    static access_point keyPathValue(DataStore *store, const QString &keyPath);
    static bool keyPathIsValid(DataStore *store, const QString &keyPath);

    QVariant value() const;
    // Assigns through the store, with conversion, bounds, undo and change signals.
    void setValue(const QVariant &value) const;
    QVariant minBound() const;
    QVariant maxBound() const;
    int metaTypeId() const;
};

} // namespace toolbox::qt::model
