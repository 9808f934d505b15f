/*
 * Resolves dotted key paths to places in a tree of data stores and reads or writes what stands
 * there. A path is split at its dots and resolve() takes one piece per level, recording a store
 * and key for it before descending into the child store, or into several when a list piece selects
 * several items. The static functions wrap that walk, except traceKeyPath(), which goes the
 * opposite way, from a store up to its topmost master. The member functions act on one such place,
 * where an empty key means the store itself.
 */
#include "toolbox/qt/model/access_point.h"

#include "toolbox/error/exception.h"
#include "toolbox/qt/model/DataStore.h"

#include <QStringList>

namespace toolbox::qt::model {
namespace {

// One piece of a key path that carries brackets: "name[3]", "name[*]", "name<T1, T2>[*]".
struct ListPiece
{
    QString name;
    bool all = false;
    int index = -1; // valid only when !all and well formed
    bool wellFormed = true;
    QStringList typeFilter; // applies to "*" only
};

// Cuts the bracket part off first, then the type filter out of the name.
// "items<app::model::Curve2d>[*]" gives the name "items", that one type as filter and `all` set;
// "items[3]" gives index 3 and no filter.
ListPiece parseListPiece(const QString &piece)
{
    ListPiece result;
    const QStringList parts = piece.split(QLatin1Char('['));
    QString namePart = parts.value(0);
    QString indexText = parts.value(1);
    indexText.remove(QLatin1Char(']'));

    const int open = namePart.indexOf(QLatin1Char('<'));
    const int close = open >= 0 ? namePart.indexOf(QLatin1Char('>'), open) : -1;
    if (open >= 0 && close > open) {
        QString filter = namePart.mid(open + 1, close - open - 1);
        filter.remove(QLatin1Char(' '));
        result.typeFilter = filter.split(QLatin1Char(','), Qt::SkipEmptyParts);
        result.name = namePart.left(open).trimmed();
    } else {
        result.name = namePart.trimmed();
    }

    if (indexText == QLatin1String("*")) {
        result.all = true;
        return result;
    }
    bool ok = false;
    result.index = indexText.toInt(&ok);
    // A malformed index names no entry; it must not quietly mean the first one.
    result.wellFormed = ok;
    // An index of -1 selects all entries just as "*" does, so the type filter is kept for both.
    result.all = ok && result.index == -1;
    if (!result.all)
        result.typeFilter.clear();
    return result;
}

[[noreturn]] void wrongName(const QString &name)
{
    throw error::exception("Wrong property name: " + name.toStdString());
}

// `pieces` must not be empty, as takeFirst() needs an element; it is passed by value because every
// branch consumes its own copy of the rest. For "items[*].name" over two items, `out` receives the
// list and then one name per item, three places in all. An unknown property throws, while a null
// child or a list piece that selects nothing ends the walk with false and leaves the places found
// so far in `out`.
bool resolve(DataStore *store, QStringList pieces, access_points_t &out)
{
    const QString piece = pieces.takeFirst();
    if (!store)
        return false;

    QList<DataStore *> next;
    if (!piece.contains(QLatin1Char('['))) {
        // "*" stands for any property only as the last piece; earlier in a path it is looked up
        // like an ordinary name.
        const bool anyProperty = piece == QLatin1String("*") && pieces.isEmpty();
        if (!anyProperty && !store->hasDataProperty(piece))
            wrongName(piece);
        out.append({ store, piece });
        if (pieces.isEmpty())
            return true;
        if (DataStore *child = storeFromVariant(store->get_dataProperty(piece)).get())
            next.append(child);
    } else {
        const ListPiece list = parseListPiece(piece);
        if (!store->hasDataProperty(list.name))
            wrongName(list.name);
        out.append({ store, list.name });
        const QVariantList entries = store->get_dataProperty(list.name).toList();
        if (list.all) {
            for (const QVariant &entry : entries) {
                DataStore *item = storeFromVariant(entry).get();
                // Class names are compared whole, namespace included, so a listed base class does
                // not admit its subclasses that have their own meta object.
                if (item
                    && (list.typeFilter.isEmpty()
                        || list.typeFilter.contains(
                            QString::fromLatin1(item->metaObject()->className()))))
                    next.append(item);
            }
        } else if (list.wellFormed && list.index >= 0 && list.index < entries.size()) {
            if (DataStore *item = storeFromVariant(entries.at(list.index)).get())
                next.append(item);
        }
    }

    // A path ending in a list piece names the list property itself.
    if (pieces.isEmpty())
        return true;
    if (next.isEmpty())
        return false;
    for (DataStore *child : std::as_const(next)) {
        if (!resolve(child, pieces, out))
            return false;
    }
    return true;
}

bool isListEntryKey(const QString &key)
{
    return key.contains(QLatin1Char('[')) && key.contains(QLatin1Char(']'));
}

} // namespace

// Climbs from master to master and puts each submodel name in front of the path: a store held as
// "folds" by one held as "dieline" gives "dieline.folds", and the key "angle" makes it
// "dieline.folds.angle". `store` must not be null, as it is dereferenced at once.
access_point access_point::traceKeyPath(DataStore *store, const QString &key)
{
    QString path;
    DataStore *current = store;
    for (DataStore *master = current->root(); master; master = current->root()) {
        const QString name = master->submodelName(current);
        if (name.isEmpty())
            throw error::exception(
                "Submodel is registered, but the master model has no valid key for it.");
        path = path.isEmpty() ? name : name + QLatin1Char('.') + path;
        current = master;
    }
    if (!key.isEmpty())
        path = path.isEmpty() ? key : path + QLatin1Char('.') + key;
    return { current, path };
}

bool access_point::traceWholeOrPartialPath(
    DataStore *store, const QString &keyPath, access_points_t &out)
{
    out.clear();
    // Empty pieces are dropped, so "a..b" equals "a.b". A path with no pieces names `store`
    // itself, recorded with an empty key.
    const QStringList pieces = keyPath.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) {
        out.append({ store, QString() });
        return true;
    }
    return resolve(store, pieces, out);
}

access_points_t access_point::traceWholePath(DataStore *store, const QString &keyPath)
{
    access_points_t out;
    if (!traceWholeOrPartialPath(store, keyPath, out))
        throw error::exception("Given key path does not exists.");
    return out;
}

// Parents are recorded before their children, so the last place is the end of the path.
access_point access_point::keyPathValue(DataStore *store, const QString &keyPath)
{
    const access_points_t points = traceWholePath(store, keyPath);
    return points.isEmpty() ? access_point(store, QString()) : access_point(points.last());
}

bool access_point::keyPathIsValid(DataStore *store, const QString &keyPath)
{
    access_points_t scratch;
    return traceWholeOrPartialPath(store, keyPath, scratch);
}

QVariant access_point::value() const
{
    if (second.isEmpty())
        return QVariant::fromValue(first);
    // resolve() records lists by bare name, so a bracketed key comes from a place built in another
    // way. An index outside the list gives an invalid variant through QList::value().
    if (isListEntryKey(second)) {
        const ListPiece list = parseListPiece(second);
        if (list.all || !list.wellFormed)
            return QVariant();
        return first->get_dataProperty(list.name).toList().value(list.index);
    }
    return first->get_dataProperty(second);
}

void access_point::setValue(const QVariant &value) const
{
    if (second.isEmpty())
        throw error::exception("access_point can not set value without key.");
    first->set_dataProperty(second, value);
}

QVariant access_point::minBound() const
{
    // Bounds belong to named properties; a store or a list entry has none, which an invalid
    // variant expresses.
    if (second.isEmpty() || isListEntryKey(second))
        return QVariant();
    return first->get_dataPropertyInfo(second).minBound;
}

QVariant access_point::maxBound() const
{
    if (second.isEmpty() || isListEntryKey(second))
        return QVariant();
    return first->get_dataPropertyInfo(second).maxBound;
}

int access_point::metaTypeId() const
{
    if (!second.isEmpty() && !isListEntryKey(second))
        return first->get_dataPropertyInfo(second).metaTypeId;
    return qMetaTypeId<DataStorePtr>();
}

} // namespace toolbox::qt::model
