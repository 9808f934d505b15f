import QtQuick 2.9
import QtQuick.Controls 2.15
import QtQuick.Layouts 1.3
import VantrelUI 2.0
import VantrelUI 2.1
import VantrelUI.Composite 2.2

// The translation editor: picks a translation, lists its messages with a filter and edits one
// message at a time in the bottom panel. Built-in translations are cloned before editing; the
// right-click menu of the translation box clones, renames, deletes, merges and reveals user
// ones. While editing, the translation cannot be switched; editing ends only with a save that
// wrote the file or with Cancel, and Close asks before it drops edits not saved yet. When the
// translations cannot be read at all, the page shows why in a box instead.
Popup {
    id: root

    property var presenter
    property var selectedItem: ({ context: "", source: "", comment: "", translation: "", valid: false })
    property bool editingMode: false

    readonly property var currentRecord: presenter && presenter.translations.length > 0
                                         ? presenter.translations[presenter.currentTranslationIndex] : null
    readonly property string currentName: currentRecord ? currentRecord.name : ""
    readonly property bool currentIsUser: currentRecord ? currentRecord.user : false

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.NoAutoClose

    background: Rectangle { color: "white" }

    onOpened: {
        if (presenter.loadError !== "") {
            close()
            Ui.showErrorMessage(qsTranslate("Translation Editor", "Error opening translations"),
                                presenter.loadError, null)
            return
        }
        list.forceActiveFocus()
    }
    Component.onCompleted: model2ui()

    Connections {
        target: root.presenter
        function onCurrentTranslationUpdated() { root.model2ui() }
    }

    function showError(title, e) {
        Ui.showErrorMessage(title, e.message, null)
    }

    // The selected message into the bottom panel.
    function model2ui() {
        var messages = presenter ? presenter.currentTranslation : null
        var item = messages && list.currentIndex >= 0 ? messages.get(list.currentIndex) : null
        if (!item || item.context === undefined)
            selectedItem = { context: "", source: "", comment: "", translation: "", valid: false }
        else
            selectedItem = { context: item.context, source: item.source, comment: item.comment,
                             translation: item.translation, valid: item.ok }
        translationField.text = selectedItem.translation
        validBox.checked = selectedItem.valid
    }

    // The bottom panel into the selected message.
    function ui2model(forceValid) {
        if (!editingMode || !presenter || selectedItem.source === "")
            return
        presenter.updateCurrentTranslationItem(selectedItem.context, selectedItem.source,
                                               translationField.text, commentsField.text,
                                               validBox.checked || forceValid)
    }

    function commitAndReturn() {
        ui2model(true)
        list.forceActiveFocus()
    }

    function restoreAndReturn() {
        model2ui()
        list.forceActiveFocus()
    }

    function edit() {
        if (currentIsUser) {
            editingMode = true
            return
        }
        editEmbedded.currentName = currentName
        editEmbedded.open()
    }

    // A failed save keeps the edits and the editing mode, so the user can try again.
    function save() {
        Fields.commitEdits(root)
        try {
            if (presenter.saveEditing())
                editingMode = false
        } catch (e) {
            showError(qsTranslate("Translation Editor", "Error saving translation"), e)
        }
    }

    function cancel() {
        presenter.cancelEditing()
        editingMode = false
    }

    // Whether the translation has edits not written yet; the text being typed in the bottom
    // panel goes into the translation first, so it counts too.
    function hasUnsavedEdits() {
        if (!editingMode || !presenter)
            return false
        if (translationField.text !== selectedItem.translation)
            ui2model(false)
        return presenter.hasUnsavedEdits()
    }

    // Asked when the program quits: the question about the edits quitting would drop.
    function unsavedEdits() {
        if (!hasUnsavedEdits())
            return []
        return [{ title: qsTranslate("Translation Editor", "Closing translation \"%1\"").arg(currentName),
                  text: qsTranslate("Translation Editor", "The translation has unsaved changes. Quit and lose them?") }]
    }

    function dropUnsavedEdits() {
        if (editingMode)
            cancel()
    }

    function closeEditor() {
        if (!hasUnsavedEdits()) {
            close()
            return
        }
        Ui.showYesNoMessage(qsTranslate("Translation Editor", "Closing translation \"%1\"").arg(currentName),
                            qsTranslate("Translation Editor", "The translation has unsaved changes. Close it and lose them?"),
                            function() {
                                cancel()
                                close()
                            })
    }

    function openRenameOrClone(cloning) {
        renameOrClone.cloning = cloning
        renameOrClone.currentName = currentName
        renameOrClone.open()
    }

    function askDelete() {
        Ui.showYesNoMessage(qsTranslate("Translation Editor", "Deleting translation \"%1\"").arg(currentName),
                            qsTranslate("Translation Editor", "Are you sure you want to delete the translation? This cannot be undone!"),
                            function() {
                                try {
                                    presenter.deleteTranslation()
                                } catch (e) {
                                    showError(qsTranslate("Translation Editor", "Error deleting translation"), e)
                                }
                            })
    }

    function merge() {
        var file = Ui.openFileDialog(qsTranslate("Translation Editor", "Load Translation File"), "",
                                     [[qsTranslate("Translation Editor", "Translalation Files"), "ts"]])
        if (file === "")
            return
        try {
            presenter.mergeTranslation(file)
        } catch (e) {
            showError(qsTranslate("Translation Editor", "Error merging translation"), e)
            return
        }
        editingMode = true
        model2ui()
    }

    function reveal() {
        try {
            Ui.revealFile(presenter.translationPath(),
                          qsTranslate("Translation Editor", "The folder of the translation could not be opened. Its path:"))
        } catch (e) {
            showError(qsTranslate("Translation Editor", "Error revealing translation"), e)
        }
    }

    function showTranslationMenu(x, y) {
        if (!currentIsUser)
            return
        Ui.showPopupMenu(x, y, [
            // The popups open once the menu has gone, so their name field has the focus.
            { name: qsTranslate("Translation Editor", "Clone..."), later: true,
              action: function() { openRenameOrClone(true) } },
            { name: qsTranslate("Translation Editor", "Rename..."), later: true,
              action: function() { openRenameOrClone(false) } },
            { name: qsTranslate("Translation Editor", "Delete"), later: true, action: askDelete },
            { type: "separator" },
            { name: qsTranslate("Translation Editor", "Merge..."), later: true, action: merge },
            { type: "separator" },
            { name: qsTranslate("Translation Editor", "Reveal in %1").arg(presenter.fileManagerName),
              later: true, action: reveal }
        ])
    }

    contentItem: ColumnLayout {
        spacing: 0
        visible: root.presenter && root.presenter.loadError === ""

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            color: Theme.placeholderBack

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 8

                // In a narrow window the bar drops its two captions first; the filter field
                // then names itself.
                Label {
                    text: qsTranslate("Translation Editor", "Translation")
                    visible: root.width >= 720
                }
                // The combo box (down to its current title) and the filter (down to 60 px) give
                // up width before the other controls of the bar would be pushed out of a narrow
                // window.
                ComboBox {
                    id: translationBox
                    objectName: "translationBox"
                    Layout.preferredWidth: 200
                    Layout.minimumWidth: Math.min(implicitWidth, 200)
                    Layout.fillWidth: true
                    Layout.maximumWidth: 200
                    model: root.presenter ? root.presenter.translations : []
                    textRole: "title"
                    enabled: !root.editingMode
                    syncSource: root.presenter
                    syncProperty: "currentTranslationIndex"

                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: {
                            var point = translationBox.mapToGlobal(mouse.x, mouse.y)
                            root.showTranslationMenu(point.x, point.y)
                        }
                    }
                }
                ToolbarTextButton {
                    objectName: "editButton"
                    text: qsTranslate("Translation Editor", "Edit")
                    visible: !root.editingMode
                    onClicked: root.edit()
                }
                ToolbarTextButton {
                    objectName: "saveButton"
                    text: qsTranslate("Translation Editor", "Save")
                    visible: root.editingMode
                    onClicked: root.save()
                }
                ToolbarTextButton {
                    objectName: "cancelButton"
                    text: qsTranslate("Translation Editor", "Cancel")
                    visible: root.editingMode
                    onClicked: root.cancel()
                }
                ToolbarButton {
                    Layout.preferredHeight: 24
                }
                Label {
                    id: filterCaption
                    text: qsTranslate("Translation Editor", "Filter")
                    visible: root.width >= 720
                }
                TextField {
                    id: filterField
                    objectName: "filterField"
                    placeholderText: filterCaption.visible ? "" : filterCaption.text
                    Layout.preferredWidth: 200
                    Layout.minimumWidth: 60
                    Layout.fillWidth: true
                    Layout.maximumWidth: 200
                    syncSource: root.presenter
                    syncProperty: "filter"
                    Keys.onReturnPressed: list.forceActiveFocus()
                    Keys.onEnterPressed: list.forceActiveFocus()
                }
                CheckBox {
                    objectName: "hideTranslatedBox"
                    text: qsTranslate("Translation Editor", "Hide translated")
                    syncSource: root.presenter
                    syncProperty: "hideTranslated"
                }
                Item {
                    Layout.fillWidth: true
                }
                ToolbarButton {
                    Layout.preferredWidth: 24
                    Layout.preferredHeight: 32
                    title: qsTranslate("Translation Editor", "Help")
                    image: "help.png"
                    visible: root.presenter && root.presenter.helpUrl !== ""
                    onClicked: Ui.openUrl(root.presenter.helpUrl,
                                          qsTranslate("Translation Editor", "The help page could not be opened. Its address:"))
                }
                ToolbarTextButton {
                    objectName: "closeButton"
                    text: qsTranslate("Translation Editor", "Close")
                    onClicked: root.closeEditor()
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.separator
        }

        Header {
            Layout.fillWidth: true
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.separator
        }

        ListView {
            id: list
            objectName: "messageList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: root.presenter ? root.presenter.currentTranslation : null
            delegate: Delegate {}
            clip: true
            focus: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            onCurrentIndexChanged: root.model2ui()
            onModelChanged: root.model2ui()
            Keys.onPressed: {
                if (event.key === Qt.Key_Tab) {
                    translationField.edit.forceActiveFocus(Qt.TabFocusReason)
                } else if (event.key === Qt.Key_Backtab) {
                    validBox.forceActiveFocus(Qt.BacktabFocusReason)
                } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && root.editingMode) {
                    translationField.edit.forceActiveFocus()
                } else {
                    return
                }
                event.accepted = true
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.separator
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: bottomPanel.implicitHeight + 32
            color: Theme.panelBack

            ColumnLayout {
                id: bottomPanel
                anchors.fill: parent
                anchors.margins: 16
                spacing: 16

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 16

                    BottomField {
                        id: sourceField
                        Layout.fillWidth: true
                        title: qsTranslate("Translation Editor", "Source")
                        text: root.selectedItem.source
                        readOnly: true
                    }
                    BottomField {
                        id: commentsField
                        Layout.preferredWidth: 200
                        title: qsTranslate("Translation Editor", "Comments")
                        text: root.selectedItem.comment
                        readOnly: true
                        visible: text !== ""
                    }
                }
                BottomField {
                    id: translationField
                    objectName: "translationField"
                    Layout.fillWidth: true
                    title: qsTranslate("Translation Editor", "Translation")
                    readOnly: !root.editingMode
                    nextFocus: validBox
                    previousFocus: list
                    onCommitPressed: root.commitAndReturn()
                    onEscapePressed: root.restoreAndReturn()
                    onFocusLeft: {
                        if (text !== root.selectedItem.translation)
                            root.ui2model(false)
                    }
                }
                CheckBox {
                    id: validBox
                    objectName: "validBox"
                    text: qsTranslate("Translation Editor", "This translation is valid")
                    enabled: root.editingMode
                    onCheckedChanged: {
                        if (checked !== root.selectedItem.valid)
                            root.ui2model(false)
                    }
                    Keys.onPressed: {
                        if (event.key === Qt.Key_Tab) {
                            list.forceActiveFocus(Qt.TabFocusReason)
                        } else if (event.key === Qt.Key_Backtab) {
                            translationField.edit.forceActiveFocus(Qt.BacktabFocusReason)
                        } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                   && (event.modifiers & Qt.ControlModifier)) {
                            root.commitAndReturn()
                        } else if (event.key === Qt.Key_Escape) {
                            root.restoreAndReturn()
                        } else {
                            return
                        }
                        event.accepted = true
                    }
                }
            }
        }
    }

    EditEmbeddedPopup {
        id: editEmbedded
        presenter: root.presenter
        onCloned: Qt.callLater(root.edit)
        onClosed: list.forceActiveFocus()
    }

    RenameOrClonePopup {
        id: renameOrClone
        presenter: root.presenter
        onClosed: list.forceActiveFocus()
    }
}
