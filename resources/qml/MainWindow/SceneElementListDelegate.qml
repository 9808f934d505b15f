import QtQuick 2.12
import VantrelUI 2.1
import Quorvel 1.0

// One row of the scene list: the element's visibility box, its name (edited in place while
// renaming), a grey dot while its fold runs and a warning sign when the fold failed.
FocusScope {
    id: row

    // The element shown (`app::model::QuorvelElement`).
    property var element
    readonly property bool renaming: priv.renaming
    readonly property bool selected: app.selectedElement === element && !renaming

    // Asks the list to make this row its current one.
    signal chosen()
    signal deleteRequested()
    signal cloneRequested()
    // The warning sign was clicked: the page may show the element in the dieline editor.
    signal dielineEditorRequested()

    function toggleVisible() {
        element.visible = !element.visible
    }

    function startRenaming() {
        chosen()
        priv.renaming = true
        nameField.text = element.name
        nameField.selectAll()
        nameField.forceActiveFocus()
    }

    // Ends renaming; `commit` writes the edited name when it differs.
    function stopRenaming(commit) {
        if (!priv.renaming)
            return
        priv.renaming = false
        var focused = nameField.activeFocus
        if (commit && nameField.text !== element.name)
            element.name = nameField.text
        if (focused)
            row.forceActiveFocus()
    }

    function showMenu(x, y) {
        stopRenaming(false)
        chosen()
        var at = mapToGlobal(x, y)
        Ui.showPopupMenu(at.x, at.y, [
            { name: qsTranslate("Scene", "Toggle"), shortcut: "Space", later: true,
              action: toggleVisible },
            { name: qsTranslate("Scene", "Rename"), shortcut: "F2", later: true,
              action: startRenaming },
            { name: qsTranslate("Scene", "Delete"), shortcut: StandardKey.Delete, later: true,
              action: function() { row.deleteRequested() } },
            { type: "separator" },
            { name: qsTranslate("Scene", "Clone"), shortcut: "Ctrl+D", later: true,
              action: function() { row.cloneRequested() } }
        ])
    }

    height: 24

    Keys.onPressed: {
        if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace)
            deleteRequested()
        else if (event.key === Qt.Key_Space)
            toggleVisible()
        else if (event.key === Qt.Key_F2)
            startRenaming()
        else
            return
        event.accepted = true
    }

    QtObject {
        id: priv
        property bool renaming: false
    }

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: row.selected ? Theme.activeTint : "transparent"
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: {
            if (mouse.button === Qt.RightButton) {
                row.showMenu(mouse.x, mouse.y)
                return
            }
            // The focus first: a field of the element's properties left by this click commits
            // its edit to the element it shows before the properties show this row's.
            row.forceActiveFocus()
            row.chosen()
        }
        onDoubleClicked: {
            if (mouse.button === Qt.LeftButton)
                row.startRenaming()
        }
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12

        ClassicCheckBox {
            objectName: "visibleBox"
            width: 24
            height: parent.height
            text: ""
            inverted: row.selected
            syncSource: row.element
            syncProperty: "visible"
        }

        Item {
            width: parent.width - 24 - (busy.visible ? busy.width : 0)
                   - (errorSign.visible ? errorSign.width : 0)
            height: parent.height

            Label {
                objectName: "nameLabel"
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                text: row.element ? row.element.name : ""
                color: row.selected ? Theme.selectionTextColor : Theme.labelColor
                visible: !row.renaming
            }

            TextField {
                id: nameField
                objectName: "nameField"
                anchors.fill: parent
                font.pixelSize: 12
                visible: row.renaming

                Keys.onPressed: {
                    switch (event.key) {
                    case Qt.Key_Return:
                    case Qt.Key_Enter:
                    case Qt.Key_Tab:
                    case Qt.Key_Backtab:
                        row.stopRenaming(true)
                        break
                    case Qt.Key_Escape:
                        row.stopRenaming(false)
                        break
                    default:
                        return
                    }
                    event.accepted = true
                }
                onActiveFocusChanged: {
                    if (!activeFocus)
                        row.stopRenaming(true)
                }
            }
        }

        Rectangle {
            id: busy
            objectName: "processingMark"
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            radius: 8
            color: Theme.placeholderBack
            visible: row.element !== undefined && row.element !== null
                     && row.element.status === Model.Processing
        }

        Image {
            id: errorSign
            objectName: "errorSign"
            anchors.verticalCenter: parent.verticalCenter
            source: "images/element-error.png"
            visible: row.element !== undefined && row.element !== null
                     && (row.element.status === Model.Error || row.element.status === Model.Warning)

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: row.dielineEditorRequested()
            }
        }
    }
}
