// The readers of the user's settings, each given values of any type and content (a settings
// file is plain text the user, or another program, may have edited): the paper defaults a new
// element takes, the marker and spot colour names, the recent projects and the dieline
// generator's address and time-out. Input: entries of one byte choosing the key, one byte
// choosing the value's type, then the value.

#include "app/common/RecentFiles.h"
#include "app/common/Settings.h"
#include "app/dieline/ElementStore.h"
#include "app/dieline/eps/layoutToEps.h"
#include "app/dieline/json/JSONDieline.h"
#include "app/dieline/online/GeneratorSettings.h"
#include "app/dieline/package/MarkerNamesFromSettings.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/registerModelTypes.h"
#include "toolbox/qt/files/SettingsFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

const char *const kKeys[] = { "DefaultPaperThickness", "DefaultPaperSideTint",
    "DefaultPaperFluteDirection", "DefaultPaperSideImage", "QuorvelLayerName", "BottomMarkerName",
    "TopMarkerName", "FrontMarkerName", "BackMarkerName", "CutSpotColor", "CreaseSpotColor", "mru",
    "OnlineGeneratorUrl", "OnlineGeneratorTimeout" };

// Reads the next entry of the input into a value; false at its end.
bool nextValue(const std::uint8_t *&data, std::size_t &size, QString &key, QVariant &value)
{
    if (size < 3)
        return false;
    key = QLatin1String(kKeys[data[0] % std::size(kKeys)]);
    const int type = data[1] % 5;
    const std::size_t length = std::min<std::size_t>(data[2], size - 3);
    const char *bytes = reinterpret_cast<const char *>(data + 3);
    switch (type) {
    case 0:
        value = QString::fromUtf8(bytes, int(length));
        break;
    case 1: {
        double number = 0.0;
        std::memcpy(&number, bytes, std::min(length, sizeof number));
        value = number;
        break;
    }
    case 2: {
        qint32 number = 0;
        std::memcpy(&number, bytes, std::min(length, sizeof number));
        value = number;
        break;
    }
    case 3:
        value = QString::fromUtf8(bytes, int(length)).split(QLatin1Char(','));
        break;
    default:
        value = QByteArray(bytes, int(length));
        break;
    }
    data += 3 + length;
    size -= 3 + length;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool ready = [] {
        static int argc = 1;
        static char name[] = "fuzz_settings_values";
        static char *argv[] = { name, nullptr };
        static QTemporaryDir home;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Quillbarrow"));
        QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
        app::model::registerModelTypes();
        return true;
    }();
    (void)ready;
    // One store for the whole run: every QSettings of the process reads the same values, and
    // only a dropped one writes its file.
    static const std::unique_ptr<QSettings> settings = toolbox::qt::files::SettingsFile::open();
    settings->clear();
    QString key;
    QVariant value;
    while (nextValue(data, size, key, value))
        settings->setValue(key, value);

    (void)app::dieline::package::markerNamesFromSettings();
    (void)app::dieline::eps::readSpotColorSetting(QStringLiteral("CutSpotColor"), "Cut");
    (void)app::dieline::eps::readSpotColorSetting(QStringLiteral("CreaseSpotColor"), "Crease");
    (void)aux::recentFiles(*app::settings());
    (void)app::dieline::online::onlineGeneratorUrl();
    (void)app::dieline::online::onlineGeneratorTimeout();

    toolbox::qt::model::UndoStackPtr stack(new QUndoStack);
    app::model::QuorvelDocument document(stack);
    app::dieline::json::JSONDieline dieline(
        "{\"canvas\": {\"width\": 10, \"height\": 10}}", app::dieline::DielineId());
    (void)app::dieline::makeElementStore(dieline, &document, nullptr);
    return 0;
}
