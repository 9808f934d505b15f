import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import QtGraphicalEffects 1.0
import VantrelUI 2.1
import VantrelUI.Composite 2.1 as Composite
import "client.js" as Client
import "../dielines-sync.js" as Sync
import ".."

// The options of one dieline: a control per variable of the service, the paper and the flip,
// with the service's preview; "Generate" pulls the dieline so made.
Item {
    id: page
    objectName: "dielineOptions"

    // The generator popup.
    property var generator
    // The dieline: { id, name, collection }.
    property var dieline
    readonly property string title: qsTranslate("Generator", "Configure %1 %2 Dieline")
                                    .arg(dieline.collection).arg(dieline.name)

    // Display unit: lengths are held in points.
    property var unit: app.unitOf("points")

    // The paper, sent as the internal parameters and, when the dieline has the variable
    // "Paper Thickness", as that too.
    property real paperThickness
    property string sideImage
    property color sideTint
    property int flute
    property bool paperShown: false
    property real paperMin: -Number.MAX_VALUE
    property real paperMax: Number.MAX_VALUE

    // The controls of the variables, in the reply's order: { variable, start }.
    property var controls: []
    property bool variablesShown: false
    // Values by variable name: lengths in points, bools, option texts.
    property var params: ({})
    // The declared range of each length variable, in points: { low, high } by name.
    property var ranges: ({})
    property bool previewEnabled: false
    property int pending: 0
    property string previewData: ""
    property var previewErrors: []

    function setting(key, fallback) {
        return app.settings.get(key, fallback)
    }

    function number(value, fallback) {
        var n = Number(value)
        return value === "" || value === null || !isFinite(n) ? fallback : n
    }

    function clamp(value, low, high) {
        return Math.min(Math.max(value, low), high)
    }

    function asBool(value) {
        return value === true || value === 1 || value === "1" || value === "true"
    }

    function startPaper() {
        unit = app.unitOf(setting("Units", "cm"))
        var element = generator.element
        if (element) {
            paperThickness = app.lengthToPoints(element.thickness)
            sideImage = element.sideResourceName
            sideTint = element.sideTintColor
            flute = element.flute
        } else {
            paperThickness = number(setting("DefaultPaperThickness", app.defaultPaperThickness),
                                    app.defaultPaperThickness)
            sideImage = setting("DefaultPaperSideImage", app.defaultSideImage)
            sideTint = setting("DefaultPaperSideTint", app.defaultSideTintColor)
            var flutes = { "Off": 0, "Horizontal": 1, "Vertical": 2 }
            var direction = String(setting("DefaultPaperFluteDirection", "Horizontal"))
            flute = flutes.hasOwnProperty(direction) ? flutes[direction] : 0
        }
    }

    // The controls and their starting values: the element's saved ones when it was made from
    // this dieline, else the service's.
    function showVariables(variables) {
        var saved = Sync.api.savedGeneratorUriToMap(generator.element)
        if (saved.id !== String(dieline.id))
            saved = {}
        var built = []
        variables.forEach(function (variable) {
            var name = String(variable.name)
            var has = saved.hasOwnProperty(name)
            if (variable.type === "length") {
                var low = number(variable.min, -Number.MAX_VALUE)
                var high = number(variable.max, Number.MAX_VALUE)
                if (name === "Paper Thickness") {
                    paperMin = low
                    paperMax = high
                    paperThickness = clamp(paperThickness, low, high)
                    paperShown = true
                    return
                }
                var length = number(has ? saved[name] : variable.value, number(variable.value, 0))
                built.push({ variable: variable, start: clamp(length, low, high), low: low,
                             high: high })
                ranges[name] = { low: low, high: high }
            } else if (variable.type === "bool") {
                built.push({ variable: variable,
                             start: has ? saved[name] === "true" : asBool(variable.value) })
            } else if (variable.type === "option") {
                var options = Array.isArray(variable.options) ? variable.options.map(String) : []
                var index = has ? Math.max(0, options.indexOf(saved[name]))
                                : clamp(Math.floor(number(variable.value, 0)), 0,
                                        Math.max(0, options.length - 1))
                built.push({ variable: variable, start: index, options: options })
            }
        })
        controls = built
        variablesShown = true
        previewEnabled = true
        schedulePreview()
    }

    function setParam(name, value) {
        params[name] = value
        schedulePreview()
    }

    function schedulePreview() {
        if (previewEnabled)
            Qt.callLater(updatePreview)
    }

    // A number as the service reads it: with two decimals unless whole, rounded towards the
    // inside of `range` where the nearest would lie outside; unrounded where no such number lies
    // within.
    function sentNumber(value, range) {
        if (Math.floor(value) === value)
            return String(value)
        var text = value.toFixed(2)
        if (range && +text > range.high)
            text = (Math.floor(range.high * 100) / 100).toFixed(2)
        else if (range && +text < range.low)
            text = (Math.ceil(range.low * 100) / 100).toFixed(2)
        return range && (+text < range.low || +text > range.high) ? String(value) : text
    }

    // The parameters as sent: numbers that are not whole with two decimals; the paper
    // thickness unrounded.
    function collected() {
        var pairs = []
        for (var name in params) {
            var value = params[name]
            if (typeof value === "number")
                value = sentNumber(value, ranges[name])
            pairs.push([name, String(value)])
        }
        if (paperShown)
            pairs.push(["Paper Thickness", String(paperThickness)])
        return pairs
    }

    function updatePreview() {
        ++pending
        Client.preview(dieline.id, collected(), function (reply) {
            var preview = reply && reply.preview ? String(reply.preview) : ""
            previewData = preview
            previewErrors = reply && Array.isArray(reply.errors) ? reply.errors.map(String) : []
            --pending
        })
    }

    function generate() {
        Fields.commitEdits(page)
        var pairs = collected().concat([
            ["id", String(dieline.id)],
            ["name", dieline.collection + " " + dieline.name],
            ["internalPaperThickness", String(paperThickness)],
            ["internalPaperSideImage", sideImage],
            ["internalPaperSideTint", sideTint.toString()],
            ["internalFlute", String(flute)]
        ])
        generator.configurationFinished("generator:///?" + Client.query(pairs))
    }

    function showPresets(button) {
        var at = button.mapToGlobal(0, button.height)
        Ui.showPopupMenu(at.x, at.y, app.paperTypes.items().map(function (preset) {
            return { name: preset.name, action: function () { applyPreset(preset) } }
        }))
    }

    function applyPreset(preset) {
        paperThickness = clamp(number(preset.thickness, paperThickness), paperMin, paperMax)
        sideTint = preset.tint
        sideImage = preset.image
        flute = clamp(number(preset.flute, 0), 0, 2)
    }

    function fail(text) {
        page.StackView.view.push(Qt.resolvedUrl("DielineError.qml"),
                                 { generator: generator, error: text })
    }

    onPaperThicknessChanged: {
        if (paperShown)
            schedulePreview()
    }

    Component.onCompleted: {
        startPaper()
        Client.variables(dieline.id, showVariables, fail)
    }
    Component.onDestruction: Client.stop()

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 16

            ScrollView {
                objectName: "optionsView"
                Layout.preferredWidth: 240
                Layout.fillHeight: true
                clip: true
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                Column {
                    width: 224
                    spacing: 8
                    visible: page.variablesShown

                    Title {
                        text: qsTranslate("Generator", "Parameters")
                    }

                    Repeater {
                        model: page.controls

                        Loader {
                            width: parent.width
                            sourceComponent: modelData.variable.type === "length" ? lengthControl
                                           : modelData.variable.type === "bool" ? boolControl
                                           : optionControl
                            property var control: modelData
                        }
                    }

                    Column {
                        objectName: "paperBlock"
                        width: parent.width
                        spacing: 8
                        visible: page.paperShown
                        topPadding: 16

                        Title {
                            text: qsTranslate("Generator", "Paper")
                        }

                        Item {
                            width: parent.width
                            height: 24

                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTranslate("Generator", "Preset")
                            }

                            PanelButton {
                                id: presetsButton
                                objectName: "presetsButton"
                                anchors.right: parent.right
                                image: "presets"
                                tooltip: qsTranslate("Generator", "Show paper presets menu")
                                onClicked: page.showPresets(presetsButton)
                            }
                        }

                        Composite.LabelNumericField {
                            objectName: "paperThickness"
                            width: parent.width
                            title: qsTranslate("Generator", "Paper Thickness")
                            units: page.unit.name
                            precision: page.unit.precision
                            step: page.unit.step
                            from: page.paperMin / page.unit.pointsPerUnit
                            to: page.paperMax / page.unit.pointsPerUnit
                            syncValueScale: 1 / page.unit.pointsPerUnit
                            syncFrom: page.paperMin
                            syncTo: page.paperMax
                            syncSource: page
                            syncProperty: "paperThickness"
                        }

                        Composite.LabelComboBox {
                            objectName: "sideTexture"
                            width: parent.width
                            title: qsTranslate("Generator", "Side texture")
                            model: app.sideImages
                            currentIndex: Math.max(0, app.sideImages.indexOf(page.sideImage))
                            onActivated: page.sideImage = app.sideImages[index]
                        }

                        Composite.LabelColorWell {
                            objectName: "sideTint"
                            width: parent.width
                            title: qsTranslate("Generator", "Side texture tint")
                            syncSource: page
                            syncProperty: "sideTint"
                        }

                        Composite.LabelComboBox {
                            objectName: "fluteDirection"
                            width: parent.width
                            title: qsTranslate("Paper", "Flute direction")
                            model: [qsTranslate("Paper", "Off", "Flute"),
                                    qsTranslate("Paper", "Horizontal", "Flute"),
                                    qsTranslate("Paper", "Vertical", "Flute")]
                            currentIndex: page.flute
                            onActivated: page.flute = index
                        }
                    }

                    Column {
                        objectName: "flipBlock"
                        width: parent.width
                        spacing: 8
                        topPadding: 16

                        Title {
                            text: qsTranslate("Generator", "Flip")
                        }

                        CheckBox {
                            objectName: "flipH"
                            width: parent.width
                            text: qsTranslate("Generator", "Horizontal", "Flip")
                            onCheckedChanged: page.setParam("FlipH", checked)
                            Component.onCompleted: page.setParam("FlipH", checked)
                        }

                        CheckBox {
                            objectName: "flipV"
                            width: parent.width
                            text: qsTranslate("Generator", "Vertical", "Flip")
                            onCheckedChanged: page.setParam("FlipV", checked)
                            Component.onCompleted: page.setParam("FlipV", checked)
                        }
                    }
                }
            }

            Rectangle {
                objectName: "previewArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                radius: 4
                color: Theme.cardBack

                Flickable {
                    id: previewView
                    anchors.fill: parent
                    clip: true
                    contentWidth: Math.max(width, previewImage.width)
                    contentHeight: Math.max(height, previewImage.height)

                    Image {
                        id: previewImage
                        objectName: "previewImage"
                        anchors.centerIn: parent
                        width: sourceSize.width / 2
                        height: sourceSize.height / 2
                        opacity: page.pending > 0 ? 0.25 : 1
                        source: page.previewData !== ""
                                ? "data:image/png;base64," + page.previewData : ""
                    }

                    ScrollBar.vertical: ScrollBar {}
                    ScrollBar.horizontal: ScrollBar {}
                }

                Text {
                    objectName: "previewError"
                    anchors.centerIn: parent
                    visible: page.variablesShown && page.pending === 0 && page.previewData === ""
                    color: Theme.errorText
                    font.pixelSize: 12
                    text: qsTranslate("Generator", "ERROR LOADING PREVIEW")
                }

                Column {
                    objectName: "previewErrors"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    anchors.margins: 8
                    spacing: 8

                    Repeater {
                        model: page.previewErrors

                        Item {
                            width: box.width
                            height: box.height

                            DropShadow {
                                anchors.fill: box
                                source: box
                                verticalOffset: 2
                                radius: 4
                                samples: 9
                                color: Theme.shadow
                            }

                            Rectangle {
                                id: box
                                width: Math.min(400, errorText.implicitWidth + 16)
                                height: errorText.implicitHeight + 16
                                radius: 5
                                color: Theme.errorBubble

                                Label {
                                    id: errorText
                                    objectName: "previewErrorText"
                                    x: 8
                                    y: 8
                                    width: Math.min(implicitWidth, 400 - 16)
                                    wrapMode: Text.WordWrap
                                    elide: Text.ElideNone
                                    textFormat: Text.PlainText
                                    color: "white"
                                    font.bold: true
                                    text: modelData
                                }
                            }
                        }
                    }
                }

                Label {
                    objectName: "previewLoading"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 8
                    visible: page.pending > 0
                    text: qsTranslate("Generator", "Loading...")
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Button {
                objectName: "cancelButton"
                text: qsTranslate("Generator", "Cancel")
                onClicked: page.generator.close()
            }

            Button {
                objectName: "backButton"
                text: qsTranslate("Generator", "Back")
                onClicked: page.StackView.view.pop()
            }

            Button {
                objectName: "generateButton"
                enabled: page.variablesShown
                text: qsTranslate("Generator", "Generate")
                onClicked: page.generate()
            }
        }
    }

    Component {
        id: lengthControl

        Composite.LabelNumericField {
            id: lengthField
            readonly property var variable: control.variable
            property real value: control.start

            objectName: "length-" + variable.name
            title: String(variable.name)
            units: page.unit.name
            precision: page.unit.precision
            step: page.unit.step
            from: control.low / page.unit.pointsPerUnit
            to: control.high / page.unit.pointsPerUnit
            syncValueScale: 1 / page.unit.pointsPerUnit
            syncFrom: control.low
            syncTo: control.high
            syncSource: lengthField
            syncProperty: "value"
            onValueChanged: page.setParam(variable.name, value)
            Component.onCompleted: page.setParam(variable.name, value)
        }
    }

    Component {
        id: boolControl

        CheckBox {
            readonly property var variable: control.variable

            objectName: "bool-" + variable.name
            text: String(variable.title || variable.name)
            checked: control.start
            onCheckedChanged: page.setParam(variable.name, checked)
            Component.onCompleted: page.setParam(variable.name, checked)
        }
    }

    Component {
        id: optionControl

        Composite.LabelComboBox {
            readonly property var variable: control.variable

            objectName: "option-" + variable.name
            title: String(variable.name)
            model: control.options
            currentIndex: control.start
            onCurrentIndexChanged: page.setParam(variable.name, control.options[currentIndex] || "")
            Component.onCompleted: page.setParam(variable.name, control.options[currentIndex] || "")
        }
    }
}
