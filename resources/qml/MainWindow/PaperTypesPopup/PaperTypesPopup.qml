import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1
import ".."

// The paper types editor: edits `app.paperTypes` in place; OK writes the edits and closes once
// they are written (a failure is reported and the popup stays with the edits), Cancel or a press
// outside the popup puts back the list as it was when the popup opened; quitting asks first.
Popup {
    id: popup
    objectName: "paperTypesPopup"

    // The presets when the popup opened, and whether OK closed it.
    property var original: []
    property bool commited: false

    // The display unit of thicknesses, from the setting "Units".
    property string unitName: "pt"
    property int unitPrecision: 2
    property real unitStep: 1
    property real unitScale: 1

    function takeUnits() {
        var unit = app.unitOf(app.settings.get("Units", "cm"))
        unitName = unit.name
        unitPrecision = unit.precision
        unitStep = unit.step
        unitScale = 1 / unit.pointsPerUnit
    }

    function accept() {
        Fields.commitEdits(popup)
        if (!app.paperTypes.save())
            return
        commited = true
        close()
    }

    function reject() {
        close()
    }

    // Asked when the program quits: the question about the edits quitting would drop.
    function unsavedEdits() {
        if (commited || JSON.stringify(app.paperTypes.items()) === JSON.stringify(original))
            return []
        return [{ title: qsTranslate("Paper", "Paper Types Editor"),
                  text: qsTranslate("Paper", "The paper types have unsaved changes. Quit and lose them?") }]
    }

    function dropUnsavedEdits() {
        reject()
    }

    anchors.centerIn: parent
    width: 600
    height: parent.height - 100
    modal: true
    focus: true
    padding: 0
    margins: 0
    closePolicy: Popup.CloseOnPressOutside

    background: Rectangle {
        color: "white"
        radius: 8
    }

    Component.onCompleted: {
        takeUnits()
        // Held by the handler itself: the popup may close while the page goes away.
        var self = popup
        var presets = app.paperTypes
        var items = presets.items()
        original = items
        closed.connect(function () {
            if (!self.commited)
                presets.setItems(items)
        })
    }

    PopupTitle {
        x: 0
        y: -35
        text: qsTranslate("Paper", "Paper Types Editor")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 16
            spacing: 16

            ColumnLayout {
                Layout.preferredWidth: 300
                Layout.maximumWidth: 300
                Layout.fillHeight: true
                spacing: 8

                PaperTypesList {
                    id: list
                    objectName: "paperTypesList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    focus: true
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Button {
                        objectName: "addOrCloneButton"
                        Layout.minimumWidth: implicitWidth
                        implicitHeight: 24
                        leftPadding: 4
                        rightPadding: 4
                        font.bold: false
                        font.pixelSize: 10
                        text: list.currentIndex < 0 ? qsTranslate("Paper", "add")
                                                    : qsTranslate("Paper", "clone")
                        onClicked: list.currentIndex < 0 ? list.addPreset()
                                                         : list.clonePreset(list.currentIndex)
                    }

                    Button {
                        objectName: "deleteButton"
                        Layout.minimumWidth: implicitWidth
                        implicitHeight: 24
                        leftPadding: 4
                        rightPadding: 4
                        font.bold: false
                        font.pixelSize: 10
                        enabled: list.currentIndex >= 0
                        text: qsTranslate("Paper", "del")
                        onClicked: list.removePreset(list.currentIndex)
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    Button {
                        objectName: "resetButton"
                        Layout.minimumWidth: implicitWidth
                        implicitHeight: 24
                        leftPadding: 4
                        rightPadding: 4
                        font.bold: false
                        font.pixelSize: 10
                        text: qsTranslate("Paper", "reset")
                        onClicked: app.paperTypes.setItems(app.paperTypes.defaults())
                    }
                }
            }

            PaperTypeProperties {
                objectName: "paperTypeProperties"
                Layout.fillWidth: true
                Layout.fillHeight: true
                paperType: list.paperType
                unitName: popup.unitName
                unitPrecision: popup.unitPrecision
                unitStep: popup.unitStep
                unitScale: popup.unitScale
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            implicitHeight: 32
            spacing: 8

            Item {
                Layout.fillWidth: true
            }

            Button {
                objectName: "okButton"
                text: qsTranslate("Paper", "OK")
                onClicked: popup.accept()
            }

            Button {
                objectName: "cancelButton"
                text: qsTranslate("Paper", "Cancel")
                onClicked: popup.reject()
            }
        }
    }
}
