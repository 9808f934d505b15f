import QtQuick 2.12
import QtQuick.Controls 2.12 as Controls
import VantrelUI 2.1
import VantrelUI.Composite 2.1

// The properties of one element: creases, fold progress, position, materials, paper,
// Illustrator options, engine and measured size. Every field writes through the element's
// setters or a provider, so each edit is undoable.
Controls.ScrollView {
    id: page
    objectName: "sceneElementProperties"

    // The selected element, or undefined.
    property var element

    readonly property bool hasElement: element !== undefined && element !== null
    readonly property int engine: hasElement ? Number(element.engine) : -1

    // The providers of the element's values, made anew for each element.
    readonly property var creaseList: hasElement ? app.makeCreaseLinesAdapter(element) : null
    readonly property var position: hasElement ? app.createProviderTransform(element, "transform")
                                                : null
    readonly property var thickness: hasElement ? app.createProviderStore(element, "thickness")
                                                : null
    readonly property var sideTexture: hasElement
                                       ? app.providerResourceTexture(element, "sideResourceName")
                                       : null
    readonly property var sizeLength: hasElement ? app.createProviderQObj(element.meta, "length")
                                                 : null
    readonly property var sizeWidth: hasElement ? app.createProviderQObj(element.meta, "width")
                                                : null
    readonly property var sizeHeight: hasElement ? app.createProviderQObj(element.meta, "height")
                                                 : null

    readonly property string foldingEnginesUrl: "https://www.quillbarrow.com/quorvel/folding-engines/"

    // Sets the element's paper from a preset of `app.paperTypes`, as one undo step.
    function applyPaperPreset(preset) {
        var target = element
        app.transaction(qsTranslate("Scene", "Change Paper Type"), function () {
            target.thickness = "%1_pt".arg(preset.thickness)
            target.sideResourceName = preset.image
            target.sideTintColor = preset.tint
            target.flute = preset.flute
        })
    }

    // The native menu of the paper presets under `button`.
    function showPaperPresets(button) {
        var items = []
        var presets = app.paperTypes.items()
        presets.forEach(function (preset) {
            items.push({ name: preset.name, action: function () { applyPaperPreset(preset) } })
        })
        items.push({ type: "separator" })
        items.push({
            name: qsTranslate("Scene", "Edit Presets..."),
            later: true,
            action: function () { app.menuFilePaperTypes() }
        })
        var at = button.mapToGlobal(0, button.height)
        Ui.showPopupMenu(at.x, at.y, items)
    }

    leftPadding: 16
    rightPadding: 16
    contentWidth: availableWidth
    clip: true
    Controls.ScrollBar.horizontal.policy: Controls.ScrollBar.AlwaysOff

    Column {
        id: column
        width: page.availableWidth
        spacing: 16
        visible: page.hasElement

        // Crease Lines
        Column {
            objectName: "creaseSection"
            width: column.width
            spacing: 8
            visible: page.creaseList !== null && page.creaseList.items.length > 0

            Title {
                width: column.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: qsTranslate("Scene", "Crease Lines")
            }

            Repeater {
                model: page.creaseList ? page.creaseList.items : []

                LabelNumericField {
                    objectName: "crease-" + modelData.name
                    width: column.width
                    title: modelData.name
                    syncSource: modelData
                    syncProperty: "angle"
                    units: "°"
                    from: -360
                    to: 360
                    precision: 2
                    step: 1
                }
            }
        }

        // Folding Animation
        Column {
            objectName: "animationSection"
            width: column.width
            spacing: 8
            visible: page.engine >= 3

            Title {
                width: column.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: qsTranslate("Scene", "Folding Animation")
            }

            SliderNumericField {
                objectName: "progress"
                width: column.width
                title: qsTranslate("Scene", "Progress")
                syncSource: page.element
                syncProperty: "animation"
                syncValueScale: 100
                units: "%"
                from: 0
                to: 100
                precision: 0
                step: 1
            }
        }

        // Position
        Column {
            width: column.width
            spacing: 8

            Title {
                width: column.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: qsTranslate("Scene", "Position")
            }

            Repeater {
                model: [
                    { name: "offsetX", title: qsTranslate("Scene", "Offset X"), key: "x" },
                    { name: "offsetY", title: qsTranslate("Scene", "Offset Y"), key: "y" },
                    { name: "offsetZ", title: qsTranslate("Scene", "Offset Z"), key: "z" }
                ]

                LabelNumericField {
                    readonly property var provider: page.position ? page.position[modelData.key]
                                                                   : null
                    objectName: modelData.name
                    width: column.width
                    title: modelData.title
                    syncSource: provider
                    syncProperty: "value"
                    units: provider ? provider.units : ""
                    precision: provider ? provider.precision : 2
                    step: provider ? provider.step : 1
                    from: -10000000
                    to: 10000000
                }
            }

            Repeater {
                model: [
                    { name: "rotationX", title: qsTranslate("Scene", "Rotation X"), key: "roll" },
                    { name: "rotationY", title: qsTranslate("Scene", "Rotation Y"), key: "pitch" },
                    { name: "rotationZ", title: qsTranslate("Scene", "Rotation Z"), key: "yaw" }
                ]

                LabelNumericField {
                    objectName: modelData.name
                    width: column.width
                    title: modelData.title
                    syncSource: page.position
                    syncProperty: modelData.key
                    units: "°"
                    from: -360
                    to: 360
                    precision: 2
                    step: 1
                }
            }
        }

        // Front
        Column {
            width: column.width
            spacing: 8

            Title {
                width: column.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: qsTranslate("Scene", "Front")
            }

            LabelColorWell {
                objectName: "frontDiffuseTint"
                width: column.width
                title: qsTranslate("Scene", "Diffuse tint")
                syncSource: page.hasElement ? page.element.materialFront : null
                syncProperty: "rgbTint"
            }

            LabelColorWell {
                objectName: "frontFoilTint"
                width: column.width
                title: qsTranslate("Scene", "Foil tint")
                syncSource: page.hasElement ? page.element.materialFront : null
                syncProperty: "foilTint"
            }
        }

        // Back
        Column {
            width: column.width
            spacing: 8

            Title {
                width: column.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: qsTranslate("Scene", "Back")
            }

            CheckBox {
                objectName: "backsideEnabled"
                width: column.width
                text: qsTranslate("Scene", "Enabled")
                syncSource: page.element
                syncProperty: "backside"
            }

            LabelColorWell {
                objectName: "backDiffuseTint"
                width: column.width
                enabled: page.hasElement && page.element.backside
                title: qsTranslate("Scene", "Diffuse tint")
                syncSource: page.hasElement ? page.element.materialBack : null
                syncProperty: "rgbTint"
            }

            LabelColorWell {
                objectName: "backFoilTint"
                width: column.width
                enabled: page.hasElement && page.element.backside
                title: qsTranslate("Scene", "Foil tint")
                syncSource: page.hasElement ? page.element.materialBack : null
                syncProperty: "foilTint"
            }
        }

        // Paper
        Column {
            width: column.width
            spacing: 8

            Title {
                width: column.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: qsTranslate("Scene", "Paper")
            }

            Item {
                width: column.width
                height: presetButton.height

                Label {
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Scene", "Preset")
                }

                PanelButton {
                    id: presetButton
                    objectName: "paperPresetButton"
                    anchors.right: parent.right
                    image: "presets"
                    tooltip: qsTranslate("Scene", "Show paper presets menu")
                    onClicked: page.showPaperPresets(presetButton)
                }
            }

            LabelNumericField {
                objectName: "thickness"
                width: column.width
                title: qsTranslate("Scene", "Thickness")
                syncSource: page.thickness
                syncProperty: "value"
                units: page.thickness ? page.thickness.units : ""
                from: page.thickness ? page.thickness.minBound : 0
                to: page.thickness ? page.thickness.maxBound : 0
                precision: page.thickness ? page.thickness.precision : 2
                step: page.thickness ? page.thickness.step : 1
            }

            LabelComboBox {
                objectName: "sideTexture"
                width: column.width
                title: qsTranslate("Scene", "Side texture")
                model: page.sideTexture ? page.sideTexture.texturesList() : []
                syncSource: page.sideTexture
                syncProperty: "textureIndex"
            }

            LabelColorWell {
                objectName: "sideTint"
                width: column.width
                title: qsTranslate("Scene", "Side texture tint")
                syncSource: page.element
                syncProperty: "sideTintColor"
            }

            // The label wraps beside the combo box while each of its words fits there, and
            // stands above the box when one does not (a long word of a translation).
            Item {
                id: fluteRow

                readonly property real besideWidth: width - fluteBox.width
                readonly property bool stacked: fluteLabel.text.split(/\s+/).some(function (word) {
                    return fluteMetrics.advanceWidth(word) > besideWidth
                })

                width: column.width
                height: stacked ? fluteLabel.height + 8 + fluteBox.height
                                : Math.max(fluteBox.height, fluteLabel.height)

                FontMetrics {
                    id: fluteMetrics
                    font: fluteLabel.font
                }

                Label {
                    id: fluteLabel
                    objectName: "fluteLabel"
                    width: fluteRow.stacked ? fluteRow.width : fluteRow.besideWidth
                    y: fluteRow.stacked ? 0 : (fluteRow.height - height) / 2
                    text: qsTranslate("Paper", "Flute direction")
                    wrapMode: Text.WordWrap
                    elide: Text.ElideNone
                }

                ComboBox {
                    id: fluteBox
                    objectName: "flute"
                    anchors.right: parent.right
                    y: fluteRow.stacked ? fluteLabel.height + 8
                                        : (fluteRow.height - height) / 2
                    width: Math.max(110, fittingWidth)
                    model: [
                        qsTranslate("Paper", "Off", "Flute"),
                        qsTranslate("Paper", "Horizontal", "Flute"),
                        qsTranslate("Paper", "Vertical", "Flute")
                    ]
                    syncSource: page.element
                    syncProperty: "flute"
                }
            }
        }

        // Illustrator-specific
        Column {
            width: column.width
            spacing: 8

            Title {
                width: column.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: qsTranslate("Scene", "Illustrator-specific")
            }

            CheckBox {
                objectName: "highQualityArtwork"
                width: column.width
                text: qsTranslate("Scene", "High quality artwork (slow)")
                syncSource: page.element
                syncProperty: "highQualityArtwork"
            }

            Label {
                text: qsTranslate("Scene", "Custom front layer")
            }

            TextField {
                objectName: "frontLayer"
                width: column.width
                placeholderText: qsTranslate("Scene", "e.g. 'My Dieline'")
                syncSource: page.element
                syncProperty: "overrideFrontLayer"
            }

            Label {
                text: qsTranslate("Scene", "Custom back layer")
            }

            TextField {
                objectName: "backLayer"
                width: column.width
                placeholderText: qsTranslate("Scene", "e.g. 'My Dieline Back'")
                syncSource: page.element
                syncProperty: "overrideBackLayer"
            }
        }

        // Other
        Column {
            width: column.width
            spacing: 8

            Title {
                width: column.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: qsTranslate("Scene", "Other")
            }

            Item {
                width: column.width
                height: engineBox.height

                Label {
                    anchors.left: parent.left
                    anchors.right: engineBox.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Scene", "Folding engine")
                }

                ComboBox {
                    id: engineBox
                    objectName: "engine"
                    anchors.right: parent.right
                    width: 70
                    model: ["V1", "V2", "V3", "V4"]
                    syncSource: page.element
                    syncProperty: "engine"
                }
            }

            Text {
                objectName: "deprecatedEngineNote"
                width: column.width
                visible: page.engine !== 3
                font.family: "Arial"
                font.pixelSize: 10
                color: Theme.textHint
                wrapMode: Text.WordWrap
                textFormat: Text.RichText
                text: qsTranslate("Scene", "This folding engine is deprecated and kept for backward compatibility. It may not support every feature; the latest engine gives the best results.")
                      + " <a href=\"%1\">%2</a>".arg(page.foldingEnginesUrl)
                        .arg(qsTranslate("Scene", "Read more..."))
                onLinkActivated: Ui.openUrl(link,
                                            qsTranslate("Scene", "The page about the folding engines could not be opened. Its address:"))

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor
                                                           : Qt.ArrowCursor
                }
            }

            SliderNumericField {
                objectName: "levelOfDetails"
                width: column.width
                enabled: page.engine !== 0
                title: qsTranslate("Scene", "Level of details")
                syncSource: page.element
                syncProperty: "lod"
                syncValueScale: 100
                units: "%"
                from: 0
                to: 100
                precision: 0
                step: 1
            }
        }

        // Information
        Column {
            width: column.width
            spacing: 8

            Title {
                width: column.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: qsTranslate("Scene", "Information")
            }

            SceneElementDimension {
                objectName: "sizeLength"
                width: column.width
                name: qsTranslate("Scene", "Length")
                value: page.sizeLength ? page.sizeLength.value : -1
                precision: page.sizeLength ? page.sizeLength.precision : 2
                units: page.sizeLength ? page.sizeLength.units : ""
            }

            SceneElementDimension {
                objectName: "sizeWidth"
                width: column.width
                name: qsTranslate("Scene", "Width")
                value: page.sizeWidth ? page.sizeWidth.value : -1
                precision: page.sizeWidth ? page.sizeWidth.precision : 2
                units: page.sizeWidth ? page.sizeWidth.units : ""
            }

            SceneElementDimension {
                objectName: "sizeHeight"
                width: column.width
                name: qsTranslate("Scene", "Height")
                value: page.sizeHeight ? page.sizeHeight.value : -1
                precision: page.sizeHeight ? page.sizeHeight.precision : 2
                units: page.sizeHeight ? page.sizeHeight.units : ""
            }
        }
    }
}
