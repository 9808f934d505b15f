import QtQuick 2.9
import QtQuick.Templates 2.2 as T
import VantrelUI 2.0

// A text field that commits ("accepts") its text on Return, Enter or when it loses focus, and
// when `commitEdit` is called (Fields.commitEdits, before OK reads the fields): only the
// accepted text, after `acceptValidator`, reaches a bound model property; a page that writes
// the text itself does so on `accepted`. Without a validator function the text is written on
// every change. Version 2.1 builds on this file.
T.TextField {
    id: control

    property var acceptValidator
    readonly property alias acceptedText: priv.acceptedText
    property var syncSource
    property string syncProperty: ""
    readonly property var syncValue: priv.bound ? __syncOf(syncSource[syncProperty]) : undefined
    property bool flat: false

    // What the versions and the kinds of field built on this one change.
    property bool __v21: false
    property bool __writeEachKey: true
    // The model value as the field shows it.
    property var __syncOf: function(value) {
        return typeof acceptValidator === "function" ? acceptValidator(value) : value
    }
    // Writes the accepted text to the bound property when it differs.
    property var __writeAccepted: function() {
        if (__v21 ? acceptedText !== syncValue : acceptedText != syncValue)
            syncSource[syncProperty] = acceptedText
    }
    readonly property Item __placeholder: placeholderItem
    function __setAccepted(value) {
        priv.acceptedText = value
    }

    // Whether `accept` refused a text: version 2.1 accepts an empty result, so only a missing
    // one is a refusal there. Putting the accepted text back would cut a binding of `text`.
    function __refused(accepted) {
        return __v21 ? accepted === undefined || accepted === null : !accepted
    }

    // The accepted text, or a false value when the validator refused `newText`.
    function accept(newText) {
        if (typeof acceptValidator !== "function" || (newText === priv.acceptedText && newText === text))
            return newText
        var v = acceptValidator(newText)
        if (!__refused(v)) {
            priv.acceptedText = v
            text = v
        }
        return v
    }

    // Takes what the field shows exactly as Return does.
    function commitEdit() {
        accepted()
    }

    function __takeSyncValue() {
        if (!priv.bound || syncValue === undefined)
            return
        var value = String(syncValue)
        if (text === value && priv.acceptedText === value)
            return
        priv.syncing = true
        text = value
        priv.acceptedText = value
        priv.syncing = false
    }

    QtObject {
        id: priv
        property string acceptedText: ""
        property bool syncing: false
        readonly property bool bound: control.syncSource !== undefined && control.syncSource !== null
                                      && control.syncProperty !== ""
    }

    onAccepted: {
        if (__refused(accept(text)))
            text = priv.acceptedText
    }
    onAcceptValidatorChanged: {
        if (__refused(accept(text)))
            text = priv.acceptedText
    }
    onActiveFocusChanged: {
        if (activeFocus) {
            if ((focusReason === Qt.TabFocusReason || focusReason === Qt.BacktabFocusReason) && selectedText === "")
                Qt.callLater(selectAll)
        } else {
            deselect()
            commitEdit()
        }
    }
    onSyncValueChanged: __takeSyncValue()
    Component.onCompleted: __takeSyncValue()
    onTextChanged: {
        if (priv.syncing || !__writeEachKey || typeof acceptValidator === "function" || !priv.bound)
            return
        if (syncSource[syncProperty] !== text)
            syncSource[syncProperty] = text
    }
    onAcceptedTextChanged: {
        if (!priv.syncing && priv.bound)
            __writeAccepted()
    }

    leftPadding: 8
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    implicitHeight: 24
    implicitWidth: Math.max(background ? background.implicitWidth : 0,
                            (__v21 && text === "" ? placeholderItem.implicitWidth : contentWidth)
                            + leftPadding + rightPadding)
    selectByMouse: true
    persistentSelection: true
    font.family: "Arial"
    font.pixelSize: 12
    color: !enabled ? Theme.textFieldTextDisabled
         : flat && hovered && !activeFocus ? Theme.textFieldTextHover
         : Theme.textFieldText
    selectionColor: activeFocus ? Theme.activeTint : Theme.inactiveTint
    selectedTextColor: Theme.selectionTextColor
    verticalAlignment: TextInput.AlignVCenter

    background: Rectangle {
        implicitWidth: 100
        radius: 4
        color: control.enabled ? Theme.textFieldBack : Theme.textFieldBackDisabled
        border.width: control.flat ? 0 : 1
        border.color: control.enabled ? Theme.textFieldBorder : Theme.textFieldBorderDisabled
    }

    Text {
        id: placeholderItem
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        height: control.height - control.topPadding - control.bottomPadding
        text: control.placeholderText
        font: control.font
        color: Theme.textFieldTextPlaceholder
        horizontalAlignment: control.horizontalAlignment
        verticalAlignment: control.verticalAlignment
        elide: Text.ElideRight
        visible: !control.length && !control.preeditText
                 && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
    }

    TextContextMenu {
        target: control
    }
}
