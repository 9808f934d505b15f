import QtQuick 2.12
import QtQuick.Controls 2.12
import VantrelUI 2.1

// The presets of `app.paperTypes`; the current row's model object is `paperType`.
Rectangle {
    id: list

    property alias currentIndex: view.currentIndex
    readonly property var paperType: view.currentItem ? view.currentItem.paperType : undefined
    // The row whose name is being edited, or null.
    property Item renamingRow: null

    function stopRenaming(commit) {
        if (renamingRow)
            renamingRow.finishRenaming(commit)
    }

    function addPreset() {
        stopRenaming(true)
        view.currentIndex = app.paperTypes.makeNew()
        focusCurrent()
    }

    function clonePreset(row) {
        stopRenaming(true)
        app.paperTypes.clone(row)
        view.currentIndex = row + 1
        focusCurrent()
    }

    function removePreset(row) {
        if (row < 0)
            return
        stopRenaming(true)
        app.paperTypes.remove(row)
        focusCurrent()
    }

    function focusCurrent() {
        if (view.currentItem)
            view.currentItem.forceActiveFocus()
    }

    color: "transparent"
    radius: 3
    border.width: 1
    border.color: Theme.separator

    ListView {
        id: view
        objectName: "paperTypesView"
        anchors.fill: parent
        anchors.margins: 4
        clip: true
        focus: true
        currentIndex: -1
        model: app.paperTypes
        footer: Item {
            height: 8
        }
        ScrollBar.vertical: ScrollBar {}

        delegate: PaperTypesListDelegate {
            width: ListView.view ? ListView.view.width : 0
            owner: list
        }

        // A click on the empty part of the list.
        MouseArea {
            z: -1
            width: view.width
            height: Math.max(view.contentHeight, view.height)
            onClicked: {
                list.stopRenaming(true)
                view.currentIndex = -1
            }
        }
    }
}
