#include "app/dieline/DielineId.h"

#include <QDir>
#include <QUrlQuery>

namespace app::dieline {

namespace {

int row(eProviderType type) { return static_cast<int>(type); }

} // namespace

const prefix_table_t &schemePrefixes()
{
    // A function-local static is built once, thread-safely, on first use.
    static const prefix_table_t table = [] {
        prefix_table_t prefixes;
        prefixes[row(eProviderType::Unknown)] = QStringList { QString() };
        prefixes[row(eProviderType::Package)]
            = QStringList { QStringLiteral("file:///"), QStringLiteral("qrc:///") };
        prefixes[row(eProviderType::Server)] = QStringList { QStringLiteral("generator:///") };
        prefixes[row(eProviderType::Illustrator)]
            = QStringList { QStringLiteral("illustrator:///") };
        prefixes[row(eProviderType::EPS)] = QStringList { QStringLiteral("eps:///") };
        prefixes[row(eProviderType::JSON)]
            = QStringList { QStringLiteral("json:///"), QStringLiteral("qrcjson:///") };
        return prefixes;
    }();
    return table;
}

std::pair<eProviderType, QString> detectProviderType(const DielineId &id)
{
    const QString text = id.toString();
    const prefix_table_t &table = schemePrefixes();
    for (int type = row(eProviderType::Package); type < row(eProviderType::Count); ++type) {
        for (const QString &prefix : table[type]) {
            if (text.startsWith(prefix, Qt::CaseSensitive))
                return { static_cast<eProviderType>(type), prefix };
        }
    }
    return { eProviderType::Unknown, QString() };
}

eProviderType detectProviderTypeOnly(const DielineId &id) { return detectProviderType(id).first; }

DielineId makeDielineId(eProviderType type, const QVariantMap &items, int prefixIndex)
{
    const int index = row(type);
    Q_ASSERT_X(index >= 0 && index < row(eProviderType::Count), "makeDielineId",
        "pass a provider type below Count");
    const QStringList &prefixes = schemePrefixes()[index];
    Q_ASSERT_X(prefixIndex >= 0 && prefixIndex < prefixes.size(), "makeDielineId",
        "pass a prefix index of that type's row");

    // The prefix enters the query as a first key without a value, so the items follow it as
    // "&key=value".
    QUrlQuery query(prefixes.value(prefixIndex));
    for (auto it = items.constBegin(); it != items.constEnd(); ++it)
        query.addQueryItem(it.key(), it.value().toString());
    return DielineId(query.toString(QUrl::FullyEncoded), QUrl::TolerantMode);
}

std::pair<eProviderType, QVariantMap> parseDielineId(const DielineId &id)
{
    const auto [type, prefix] = detectProviderType(id);
    if (type == eProviderType::Unknown)
        return { type, {} };

    QString rest = id.toString().mid(prefix.size());
    if (rest.startsWith(QLatin1Char('?')))
        rest.remove(0, 1);

    QVariantMap items;
    // Fully decoded: a "%26" inside a value is the text "&" once the items are split.
    const QUrlQuery query(rest);
    for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
        if (!item.first.isEmpty() || !item.second.isEmpty())
            items.insert(item.first, item.second);
    }
    return { type, items };
}

QString dielineIdToPath(DielineId id)
{
    static const std::pair<QString, QString> rewrites[] = {
        { QStringLiteral("json:///"), QStringLiteral("file:///") },
        { QStringLiteral("qrcjson:///"), QStringLiteral(":/") },
        { QStringLiteral("eps:///"), QStringLiteral("file:///") },
        { QStringLiteral("qrc:///"), QStringLiteral(":/") },
    };
    QString text = id.toString();
    for (const auto &[from, to] : rewrites) {
        if (text.startsWith(from)) {
            text.replace(0, from.size(), to);
            break;
        }
    }

    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isLocalFile())
        return text;
    // A "#" or "?" in a file name reads as the start of a fragment or query; both belong to
    // the path here, or the dieline would be written to or read from another file.
    QString path = url.toLocalFile();
    if (url.hasQuery())
        path += QLatin1Char('?') + url.query(QUrl::FullyDecoded);
    if (url.hasFragment())
        path += QLatin1Char('#') + url.fragment(QUrl::FullyDecoded);
    return QDir::toNativeSeparators(path);
}

} // namespace app::dieline
