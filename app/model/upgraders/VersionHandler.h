#pragma once

#include "toolbox/qt/model/VersionHandler.h"

namespace app::model {

// The project file's format versions, oldest first: 1, 20191202, 20220316, 20250424 and the
// current 20250524, with one upgrader between each two.
class VersionHandler : public toolbox::qt::model::VersionHandler
{
public:
    static constexpr int kCurrentVersion = 20250524;

    VersionHandler();
    ~VersionHandler() override;

    // The stored "version", or -1 when there is none.
    int versionOf(const QVariantMap &map) const override;
    int currentVersion() const override { return kCurrentVersion; }
};

} // namespace app::model
