import QtQuick 2.12
import QtQuick.Controls 2.13 as Controls
import QtQuick.Layouts 1.3
import VantrelUI 2.1

// The scene panel: the project's elements, filtered by name, with their visibility, renaming,
// deleting and cloning; under the list, `panel` for the selected element.
Rectangle {
    id: scenePanel

    property string title: ""
    // Shown under the list while an element is selected.
    property Component panel

    // A row became current by the user's doing: the page makes its element (or none) the
    // selection.
    signal elementChosen(var element)
    // An element's warning sign was clicked.
    signal dielineEditorRequested(var element)

    readonly property var shownElements: priv.shown

    // Makes `element` the current row, or clears the current row when it is not listed.
    function select(element) {
        var was = priv.syncing
        priv.syncing = true
        list.currentIndex = priv.rowOf(element)
        priv.syncing = was
        priv.announce()
    }

    // Renames the current row in place.
    function beginRenaming() {
        if (list.currentItem)
            list.currentItem.startRenaming()
    }

    // Removes the element of the shown row `row` from the project.
    function deleteRow(row) {
        if (row < 0 || row >= priv.shown.length)
            return
        var elements = app.model.elementsList
        var index = elements.indexOf(priv.shown[row])
        if (index >= 0)
            elements.erase(index)
    }

    function deleteCurrent() {
        deleteRow(list.currentIndex)
    }

    // Clones the current row's element and selects the clone.
    function cloneCurrent() {
        if (list.currentIndex < 0)
            return
        var clone = app.cloneElement(priv.shown[list.currentIndex])
        if (clone)
            elementChosen(clone)
    }

    function focusFilter() {
        priv.focusingFilter = true
        filterField.forceActiveFocus()
        priv.focusingFilter = false
    }

    color: "white"

    QtObject {
        id: priv

        readonly property var elements: app.model ? app.model.elementsList.items : []
        readonly property string filter: filterField.text.trim().toLowerCase()
        property var shown: []
        // Set while the panel itself moves the current row: no selection follows.
        property bool syncing: true
        property bool focusingFilter: false

        function rowOf(element) {
            return element ? shown.indexOf(element) : -1
        }

        function announce() {
            scenePanel.elementChosen(list.currentIndex >= 0 ? shown[list.currentIndex] : null)
        }

        // Quietly makes the selected element's row current.
        function followSelection() {
            var was = syncing
            syncing = true
            list.currentIndex = rowOf(app.selectedElement)
            syncing = was
        }

        function refilter() {
            var all = elements
            // A name edited for an element that has left the project is dropped.
            var renamed = list.currentItem
            if (renamed)
                renamed.stopRenaming(all.indexOf(renamed.element) >= 0)
            var kept = []
            for (var i = 0; i < all.length; ++i) {
                if (filter === "" || all[i].name.toLowerCase().indexOf(filter) >= 0)
                    kept.push(all[i])
            }
            var was = syncing
            syncing = true
            shown = kept
            followSelection()
            syncing = was
        }

        // Return, Enter, Escape or Tab in the filter field: back to the list, and the only
        // element left is selected.
        function leaveFilter() {
            list.forceActiveFocus()
            Qt.callLater(function() {
                if (shown.length === 1) {
                    list.currentIndex = 0
                    announce()
                }
            })
        }

        onElementsChanged: refilter()
        onFilterChanged: refilter()
    }

    Connections {
        target: app
        function onSelectedElementChanged() {
            priv.followSelection()
        }
    }

    Shortcut {
        sequence: StandardKey.Find
        enabled: scenePanel.visible
        onActivated: scenePanel.focusFilter()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Title {
            objectName: "scenePanelTitle"
            text: scenePanel.title
            Layout.margins: 16
            Layout.fillWidth: true
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.panelSeparator
        }

        Controls.SplitView {
            id: split
            objectName: "sceneSplitView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: Qt.Vertical

            handle: Item {
                implicitWidth: 4
                implicitHeight: 5

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width
                    height: 1
                    color: Theme.panelSeparator
                }
            }

            ColumnLayout {
                objectName: "sceneListPane"
                spacing: 0
                Controls.SplitView.minimumHeight: 50
                Controls.SplitView.preferredHeight: 100
                Controls.SplitView.maximumHeight: scenePanel.height - 200

                TextField {
                    id: filterField
                    objectName: "filterField"
                    Layout.fillWidth: true
                    Layout.margins: 4
                    visible: text !== "" || activeFocus || priv.focusingFilter
                    background: Rectangle {
                        radius: 4
                        color: Theme.textFieldBack
                        border.width: filterField.activeFocus ? 2 : 1
                        border.color: filterField.activeFocus ? Theme.activeTint
                                                              : Theme.panelSeparator
                    }

                    Keys.onPressed: {
                        switch (event.key) {
                        case Qt.Key_Return:
                        case Qt.Key_Enter:
                        case Qt.Key_Escape:
                        case Qt.Key_Tab:
                        case Qt.Key_Backtab:
                            event.accepted = true
                            priv.leaveFilter()
                            break
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    color: Theme.panelSeparator
                    visible: filterField.visible
                }

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    ListView {
                        id: list
                        objectName: "elementList"
                        anchors.fill: parent
                        anchors.margins: 4
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: priv.shown
                        footer: Item {
                            height: 8
                        }

                        Controls.ScrollBar.vertical: Controls.ScrollBar {}

                        delegate: SceneElementListDelegate {
                            objectName: "sceneRow" + index
                            width: list.width
                            element: modelData
                            onChosen: list.currentIndex = index
                            onDeleteRequested: scenePanel.deleteRow(index)
                            onCloneRequested: app.cloneElement(element)
                            onDielineEditorRequested: scenePanel.dielineEditorRequested(element)
                        }

                        onCurrentIndexChanged: {
                            if (!priv.syncing)
                                priv.announce()
                        }

                        Keys.onPressed: {
                            switch (event.key) {
                            case Qt.Key_Left:
                            case Qt.Key_Right:
                            case Qt.Key_Up:
                            case Qt.Key_Down:
                            case Qt.Key_Return:
                            case Qt.Key_Enter:
                            case Qt.Key_Delete:
                            case Qt.Key_Backspace:
                            case Qt.Key_Tab:
                                return
                            case Qt.Key_Escape:
                                // An empty filter lets the page have the key.
                                event.accepted = filterField.text !== ""
                                filterField.text = ""
                                return
                            }
                            var typed = event.text
                            if (typed === "" || /[\x00-\x1f\x7f]/.test(typed)
                                    || (event.modifiers & (Qt.ControlModifier | Qt.MetaModifier)))
                                return
                            filterField.text += typed
                            filterField.forceActiveFocus()
                            event.accepted = true
                        }
                    }

                    // A click beside the rows: no current row.
                    MouseArea {
                        anchors.fill: list
                        onPressed: {
                            if (list.indexAt(mouse.x + list.contentX, mouse.y + list.contentY) >= 0) {
                                mouse.accepted = false
                                return
                            }
                            if (list.currentItem)
                                list.currentItem.stopRenaming(true)
                            list.currentIndex = -1
                            list.forceActiveFocus()
                        }
                    }
                }
            }

            Item {
                Controls.SplitView.minimumHeight: 200
                Controls.SplitView.preferredHeight: 500
                Controls.SplitView.maximumHeight: scenePanel.height - 50

                Loader {
                    objectName: "scenePanelBottom"
                    anchors.fill: parent
                    active: app.selectedElement !== null && scenePanel.panel !== null
                    sourceComponent: scenePanel.panel
                }

                Label {
                    objectName: "nothingSelected"
                    anchors.centerIn: parent
                    text: qsTranslate("Scene", "nothing selected")
                    visible: app.selectedElement === null
                }
            }
        }
    }

    Component.onCompleted: {
        priv.refilter()
        var state = app.settings.get("ScenePanelSplitView", undefined)
        if (state !== undefined && state !== null)
            split.restoreState(state)
        priv.syncing = false
    }
    Component.onDestruction: app.settings.remember("ScenePanelSplitView", split.saveState())
}
