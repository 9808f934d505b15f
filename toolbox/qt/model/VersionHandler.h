#pragma once

#include "toolbox/qt/model/VersionUpgrader.h"

#include <list>
#include <memory>

namespace toolbox::qt::model {

// The format-version policy of one document type: which version a stored map has, which
// version this program writes, and the upgraders between them.
class VersionHandler
{
public:
    using UpgraderPtr = std::shared_ptr<VersionUpgrader>;
    using UpgraderList = std::list<UpgraderPtr>;

    explicit VersionHandler(const UpgraderList &upgraders);
    virtual ~VersionHandler();

    // Runs the chain from `from` to `to` over a copy of the map and returns the result.
    virtual QVariantMap upgradeMap(const QVariantMap &map, int from, int to);
    virtual int versionOf(const QVariantMap &map) const = 0;
    virtual int currentVersion() const = 0;

    // The upgraders that lead from `from` to `to`, in order. Throws std::runtime_error
    // "There is no converter available for the required outdated preset format <from>."
    UpgraderList getUpgraderChain(int from, int to) const;

    // Upgrades a loaded map in place to the current version; leaves it untouched when it
    // already has that version, or when the upgrade fails (the exception propagates).
    void upgradeMap(QVariantMap &map);

private:
    UpgraderList m_upgraders;
};

using VersionHandlerPtr = std::shared_ptr<VersionHandler>;

} // namespace toolbox::qt::model
