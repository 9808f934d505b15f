/*
 * Keeps the render settings as named data properties of the base store, not in fields. The
 * constructor registers each name with its default and its lower and upper bound, and the getters
 * and setters reach the same entry by that name. The setters emit nothing themselves and leave
 * storing the value to the base class.
 */
#include "app/model/RenderingParams.h"

namespace app::model {
namespace {

// The constructor repeats these names as literals, so a changed name must be changed in both
// places; otherwise a getter asks for a property that was not registered.
const QString kWidth = QStringLiteral("width");
const QString kHeight = QStringLiteral("height");
const QString kPasses = QStringLiteral("passes");
const QString kTransparentBackground = QStringLiteral("transparentBackground");
const QString kSaveToClipboard = QStringLiteral("saveToClipboard");
const QString kSaveToFile = QStringLiteral("saveToFile");
const QString kFileName = QStringLiteral("fileName");

} // namespace

RenderingParams::RenderingParams(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    // The arguments after the name are default, minimum and maximum. The minimum has to stay 0,
    // because 0 is also the default.
    registerDataProperty("width", 0, 0, 4096, Value);
    registerDataProperty("height", 0, 0, 4096, Value);
    // Starts at 200 within 1 to 10000, so unlike the two sizes it has no zero state for "not
    // chosen".
    registerDataProperty("passes", 200, 1, 10000, Value);
    // A switch has no range, hence no bound on either side.
    registerDataProperty("transparentBackground", false, boundNone(), boundNone(), Value);
    registerDataProperty("saveToClipboard", false, boundNone(), boundNone(), Value);
    registerDataProperty("saveToFile", false, boundNone(), boundNone(), Value);
    // Empty, not null: the dialog binds it to a text field.
    registerDataProperty("fileName", QString(QLatin1String("")), boundNone(), boundNone(), Value);
}

RenderingParams::~RenderingParams() = default;

// The variant conversion yields 0 when the stored value is not convertible to a number.
int RenderingParams::width() const { return get_dataProperty(kWidth).toInt(); }

void RenderingParams::set_width(int width) { set_dataProperty(kWidth, width); }

int RenderingParams::height() const { return get_dataProperty(kHeight).toInt(); }

void RenderingParams::set_height(int height) { set_dataProperty(kHeight, height); }

int RenderingParams::passes() const { return get_dataProperty(kPasses).toInt(); }

void RenderingParams::set_passes(int passes) { set_dataProperty(kPasses, passes); }

bool RenderingParams::transparentBackground() const
{
    return getBoolProperty(kTransparentBackground);
}

void RenderingParams::set_transparentBackground(bool transparent)
{
    set_dataProperty(kTransparentBackground, transparent);
}

bool RenderingParams::saveToClipboard() const { return getBoolProperty(kSaveToClipboard); }

void RenderingParams::set_saveToClipboard(bool save) { set_dataProperty(kSaveToClipboard, save); }

bool RenderingParams::saveToFile() const { return getBoolProperty(kSaveToFile); }

void RenderingParams::set_saveToFile(bool save) { set_dataProperty(kSaveToFile, save); }

QString RenderingParams::fileName() const { return get_dataProperty(kFileName).toString(); }

void RenderingParams::set_fileName(const QString &fileName)
{
    set_dataProperty(kFileName, fileName);
}

} // namespace app::model
