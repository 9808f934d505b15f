/*
 * Brings a stored map to the current format version by running it through a chain of upgraders.
 * The in-place upgradeMap compares the two versions and calls the other overload, which feeds each
 * upgrader's output to the next one. getUpgraderChain prefers a single direct upgrader and
 * otherwise builds the chain backwards from the target.
 */
#include "toolbox/qt/model/VersionHandler.h"

#include "toolbox/error/exception.h"

#include <QCoreApplication>
#include <string>

namespace toolbox::qt::model {

VersionHandler::VersionHandler(const UpgraderList &upgraders)
    : m_upgraders(upgraders)
{ }

VersionHandler::~VersionHandler() = default;

QVariantMap VersionHandler::upgradeMap(const QVariantMap &map, int from, int to)
{
    QVariantMap input = map;
    QVariantMap output;
    for (const UpgraderPtr &upgrader : getUpgraderChain(from, to)) {
        // Emptied for each step, so keys an upgrader dropped do not return from the step before.
        output.clear();
        upgrader->updateMap(input, output, QStringLiteral("Root"));
        input = output;
    }
    return output;
}

VersionHandler::UpgraderList VersionHandler::getUpgraderChain(int from, int to) const
{
    for (const UpgraderPtr &upgrader : m_upgraders) {
        if (upgrader->getSourceVersion() == from && upgrader->getTargetVersion() == to)
            return { upgrader };
    }

    // Walk back from the target, always taking the step that starts lowest. An upgrader
    // that does not move forward could never end this walk, so it never takes part.
    UpgraderList chain;
    int version = to;
    while (version != from) {
        UpgraderPtr best;
        for (const UpgraderPtr &upgrader : m_upgraders) {
            const int source = upgrader->getSourceVersion();
            if (upgrader->getTargetVersion() != version || source >= version)
                continue;
            if (!best || source <= best->getSourceVersion())
                best = upgrader;
        }
        if (!best)
            throw error::exception(QCoreApplication::translate("Files",
                "There is no converter available for the required outdated preset format %1.")
                                       .arg(from)
                                       .toStdString());
        // Steps 1 to 2, 2 to 4, 3 to 4 and 4 to 5, asked for 1 to 5, are found as 4, 2, 1; adding
        // at the front puts them in running order.
        chain.push_front(best);
        version = best->getSourceVersion();
    }
    return chain;
}

void VersionHandler::upgradeMap(QVariantMap &map)
{
    const int stored = versionOf(map);
    const int current = currentVersion();
    if (stored == current)
        return;
    map = upgradeMap(map, stored, current);
}

} // namespace toolbox::qt::model
