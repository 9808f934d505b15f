/*
 * Holds two kinds of view state. The grid, camera and gradient colours are data properties
 * registered with the base store and reached by name, while the two view switches are plain fields
 * whose setters compare and emit by themselves.
 */
#include "app/model/SceneParams.h"

#include "app/model/PropertyAccessors.h"
#include "toolbox/qt/model/Document.h"

namespace app::model {
namespace {

const QString kDrawGrid = QStringLiteral("drawGrid");
const QString kBackgroundFrom = QStringLiteral("backgroundFrom");
const QString kBackgroundTo = QStringLiteral("backgroundTo");

} // namespace

SceneParams::SceneParams(toolbox::qt::model::Document *doc)
    : DataStore(doc)
{
    registerDataProperty("drawGrid", true, boundNone(), boundNone(), Value);
    // The camera is created in the same document as its parent and registered as a submodel, so it
    // exists from construction on. The participation call below names this property and therefore
    // follows its registration.
    registerDataProperty("camera",
        toolbox::qt::model::variantFromStore(toolbox::qt::model::create<Camera>(doc)), boundNone(),
        boundNone(), Submodel);
    // Orbiting the view must not fill the undo history.
    setDataPropertyParticipation(QStringLiteral("camera"), Serialized);
    // The default gradient runs from light grey (200 in each channel) to a darker grey (100).
    registerDataProperty(
        "backgroundFrom", QColor(0xC8, 0xC8, 0xC8), boundNone(), boundNone(), Value);
    registerDataProperty("backgroundTo", QColor(0x64, 0x64, 0x64), boundNone(), boundNone(), Value);
}

SceneParams::~SceneParams() = default;

bool SceneParams::drawGrid() const { return getBoolProperty(kDrawGrid); }

void SceneParams::set_drawGrid(bool draw) { set_dataProperty(kDrawGrid, draw); }

// Hands out a bare pointer without ownership; callers must not delete it.
Camera *SceneParams::camera() const { return submodel<Camera>("camera").get(); }

QColor SceneParams::backgroundFrom() const { return propertyAsColor(*this, kBackgroundFrom); }

void SceneParams::set_backgroundFrom(const QColor &colour)
{
    set_dataProperty(kBackgroundFrom, colour);
}

QColor SceneParams::backgroundTo() const { return propertyAsColor(*this, kBackgroundTo); }

void SceneParams::set_backgroundTo(const QColor &colour)
{
    set_dataProperty(kBackgroundTo, colour);
}

void SceneParams::set_schematicMode(bool on)
{
    // Writing the current state again emits nothing, which also ends a two-way binding's echo.
    if (m_schematicMode == on)
        return;
    m_schematicMode = on;
    emit schematicModeChanged();
}

void SceneParams::set_showDieline3D(bool on)
{
    if (m_showDieline3D == on)
        return;
    m_showDieline3D = on;
    emit showDieline3DChanged();
}

} // namespace app::model
