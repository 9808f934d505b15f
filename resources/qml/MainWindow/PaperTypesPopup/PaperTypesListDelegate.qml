import QtQuick 2.12
import VantrelUI 2.1

// One preset of the list: its name, renamed in place; a click makes it current, a right click
// opens its menu.
Rectangle {
    id: row

    // The PaperTypesList this row belongs to.
    property Item owner
    readonly property var paperType: model
    readonly property bool highlighted: ListView.isCurrentItem && !renaming
    property bool renaming: false

    function startRenaming() {
        owner.stopRenaming(true)
        owner.currentIndex = index
        editor.text = model.name
        renaming = true
        owner.renamingRow = row
        editor.forceActiveFocus()
        editor.selectAll()
    }

    function finishRenaming(commit) {
        if (!renaming)
            return
        renaming = false
        if (owner.renamingRow === row)
            owner.renamingRow = null
        if (commit && editor.text !== model.name)
            model.name = editor.text
        row.forceActiveFocus()
    }

    function showMenu(x, y) {
        var at = row.mapToGlobal(x, y)
        Ui.showPopupMenu(at.x, at.y, [
            { name: qsTranslate("Paper", "Rename"), shortcut: "F2", later: true,
                action: function () { row.startRenaming() } },
            { name: qsTranslate("Paper", "Delete"), shortcut: StandardKey.Delete,
                action: function () { owner.removePreset(index) } },
            { type: "separator" },
            { name: qsTranslate("Paper", "Clone"), shortcut: "Ctrl+D",
                action: function () { owner.clonePreset(index) } }
        ])
    }

    height: 24
    radius: 4
    color: highlighted ? Theme.activeTint : "transparent"

    Keys.onPressed: {
        if (renaming)
            return
        if (event.key === Qt.Key_Delete || event.key === Qt.Key_Backspace) {
            owner.removePreset(index)
            event.accepted = true
        } else if (event.key === Qt.Key_F2) {
            startRenaming()
            event.accepted = true
        } else if (event.key === Qt.Key_D && (event.modifiers & Qt.ControlModifier)) {
            owner.clonePreset(index)
            event.accepted = true
        }
    }

    Label {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        verticalAlignment: Text.AlignVCenter
        visible: !row.renaming
        text: model.name
        color: row.highlighted ? Theme.selectionTextColor : Theme.labelColor
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: {
            if (mouse.button === Qt.RightButton) {
                owner.stopRenaming(false)
                row.forceActiveFocus()
                owner.currentIndex = index
                row.showMenu(mouse.x, mouse.y)
                return
            }
            if (row.renaming)
                return
            owner.stopRenaming(true)
            // The focus first: a field of the properties left by this click commits its edit
            // to the preset it shows before the properties show this row's.
            row.forceActiveFocus()
            owner.currentIndex = index
        }
        onDoubleClicked: {
            if (mouse.button === Qt.LeftButton)
                row.startRenaming()
        }
    }

    TextInput {
        id: editor
        objectName: "renameField"
        anchors.fill: parent
        leftPadding: 12
        rightPadding: 12
        verticalAlignment: TextInput.AlignVCenter
        visible: row.renaming
        clip: true
        font.family: "Arial"
        font.pixelSize: 12
        selectByMouse: true
        activeFocusOnTab: false
        // Fields.commitEdits, before OK saves the presets, takes the name as Return does.
        function commitEdit() {
            row.finishRenaming(true)
        }
        // Not while only the window lost the focus (a menu, another application): the edit
        // goes on when it comes back.
        onEditingFinished: {
            if (activeFocus || !focus)
                row.finishRenaming(true)
        }
        Keys.onEscapePressed: row.finishRenaming(false)
        Keys.onTabPressed: row.finishRenaming(true)
        Keys.onBacktabPressed: row.finishRenaming(true)
    }
}
