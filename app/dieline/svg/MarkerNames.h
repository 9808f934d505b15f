#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The names by which SVG dielines mark their anchors and their dieline layer, and the
// conversion between names and SVG ids. Free functions over plain values; any thread.
namespace app::dieline::svg {

enum eMarker : int { DielineLayer = 0, Bottom = 1, Top = 2, Front = 3, Back = 4 };

// Accepted names per marker kind, in the order they are tried. A kind without an entry
// accepts only its default name; an entry is never empty and holds trimmed, non-empty names.
using MarkerNames = QMap<int, QStringList>;

// "Quorvel", "Bottom", "Top", "Front", "Back"; empty for any other kind.
QString defaultMarkerName(int kind);

// Stores the trimmed, non-empty `names` as the kind's entry, or removes the entry (back to
// the default name) when none is left.
void setMarkerNames(MarkerNames &table, int kind, const QStringList &names);

// The name to write for a kind: the first accepted name.
QString markerLayerName(const MarkerNames &table, int kind);

struct sMarkerMatch
{
    bool found = false;
    QString parameters; // the rest of the label after the matched name, trimmed
};

// Whether `label` begins, ignoring case, with one of the kind's accepted names (the first
// that does wins).
sMarkerMatch matchMarker(const MarkerNames &table, const QString &label, int kind);

// The SVG id written for a name: punctuation as "_xHH_", blanks as "_", and a leading digit
// escaped so that the id never begins with one.
QString escapeId(const QString &name);
QString escapeChar(QChar c);

// The name held in an id in the escaped form above, as Illustrator writes layer and path ids.
QString unescapeId(const QString &id);

} // namespace app::dieline::svg
