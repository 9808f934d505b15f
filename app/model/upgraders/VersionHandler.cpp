/*
 * Hands the base class the chain of upgraders and reads the version number stored in a document
 * map.
 */
#include "app/model/upgraders/VersionHandler.h"

#include "app/model/upgraders/Version1to2019_12_02.h"
#include "app/model/upgraders/Version2019_12_02to2022_03_16.h"
#include "app/model/upgraders/Version2022_03_16to2025_04_24.h"
#include "app/model/upgraders/Version2025_04_24to2025_05_24.h"

namespace app::model {

// Each upgrader starts at the version where the one before it ends; a new format needs its
// upgrader appended here and kCurrentVersion raised.
VersionHandler::VersionHandler()
    : toolbox::qt::model::VersionHandler({ std::make_shared<Version1to2019_12_02>(),
        std::make_shared<Version2019_12_02to2022_03_16>(),
        std::make_shared<Version2022_03_16to2025_04_24>(),
        std::make_shared<Version2025_04_24to2025_05_24>() })
{ }

VersionHandler::~VersionHandler() = default;

int VersionHandler::versionOf(const QVariantMap &map) const
{
    const auto version = map.constFind(QStringLiteral("version"));
    // A version that is present but not a number gives 0, not -1.
    return version == map.constEnd() ? -1 : version->toInt();
}

} // namespace app::model
