#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <array>
#include <utility>

namespace app::dieline {
Q_NAMESPACE

// Names one place a dieline comes from or goes to: a scheme prefix and, after it, a path or
// "&key=value" items. The prefix picks the provider.
using DielineId = QUrl;

// The kind of dieline source or target; the values are part of the user interface.
enum class eProviderType : int {
    Unknown = 0,
    Package = 1,
    Server = 2,
    Illustrator = 3,
    EPS = 4,
    JSON = 5,
    Count = 6
};
Q_ENUM_NS(eProviderType)

// Pull brings a dieline into the document, Push sends one out of it.
enum class eDirection : int { Pull = 0, Push = 1 };
Q_ENUM_NS(eDirection)

using prefix_table_t = std::array<QStringList, static_cast<int>(eProviderType::Count)>;

// The scheme prefixes per provider type (row 0, Unknown, holds the empty text), built once.
// Any thread.
const prefix_table_t &schemePrefixes();

// The first prefix of types Package .. JSON that the identifier's text begins with, and its
// type; Unknown with an empty prefix when none does. Any thread.
std::pair<eProviderType, QString> detectProviderType(const DielineId &id);
eProviderType detectProviderTypeOnly(const DielineId &id);

// The prefix number `prefixIndex` of `type`, then "&key=value" per item in key order, values
// percent-encoded as a query needs. Any thread.
DielineId makeDielineId(eProviderType type, const QVariantMap &items = {}, int prefixIndex = 0);

// The type and the items after the prefix (an optional leading "?" dropped, values decoded,
// the last of repeated keys wins); Unknown and no items when no prefix matches.
std::pair<eProviderType, QVariantMap> parseDielineId(const DielineId &id);

// The local file path (native separators) or resource path (":/...") that a file, package,
// JSON or EPS identifier names; any other identifier's text unchanged.
QString dielineIdToPath(DielineId id);

} // namespace app::dieline
