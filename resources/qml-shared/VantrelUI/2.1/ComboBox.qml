import QtQuick 2.9
import QtQuick.Window 2.3
import QtQuick.Templates 2.2 as T
import VantrelUI 2.1

// A combo box with tool-tips per row. Bound by the sync convention to the current index, or,
// when editable, to the text.
T.ComboBox {
    id: control

    property string toolTipRole: ""
    property var toolTipModel
    property int toolTipElideMode: Text.ElideRight
    property var acceptValidator
    property var syncSource
    property string syncProperty: ""
    readonly property var syncValue: priv.bound ? syncSource[syncProperty] : undefined
    // The width that shows the widest entry whole: `width: Math.max(110, fittingWidth)` keeps a
    // box 110 px wide until a translation needs more.
    readonly property real fittingWidth: leftPadding + rightPadding
                                         + priv.widestText(model, textRole, count, metrics.font)

    implicitWidth: Math.max(background.implicitWidth, leftPadding + rightPadding)
    implicitHeight: 24
    leftPadding: 8
    rightPadding: 32
    font.family: "Arial"
    font.pixelSize: 12

    // The tool-tip text of a row from `toolTipModel`, or from the row's `toolTipRole`.
    function __toolTipAt(row, roleValue) {
        if (row < 0)
            return ""
        if (toolTipModel !== undefined && toolTipModel !== null) {
            var entry = row < toolTipModel.length ? toolTipModel[row] : undefined
            if (entry === undefined || entry === null)
                return ""
            entry = toolTipRole !== "" ? entry[toolTipRole] : entry
            return entry === undefined || entry === null ? "" : String(entry)
        }
        return roleValue === undefined || roleValue === null ? "" : String(roleValue)
    }
    function __roleValueAt(row, role) {
        if (role === "" || row < 0 || !model)
            return undefined
        if (Array.isArray(model))
            return model[row] ? model[row][role] : undefined
        return model.get ? model.get(row)[role] : undefined
    }

    QtObject {
        id: priv
        readonly property bool bound: control.syncSource !== undefined && control.syncSource !== null
                                      && control.syncProperty !== ""
        property bool suspended: false
        property bool toolTipsAtOnce: false
        property int rememberedIndex: -1
        property real widestRow: 0

        function applySyncValue() {
            if (!bound || control.syncValue === undefined)
                return
            if (!control.editable) {
                if (control.currentIndex !== control.syncValue)
                    control.currentIndex = control.syncValue
                return
            }
            var row = Array.isArray(control.model) ? control.model.indexOf(control.syncValue)
                                                   : control.find(String(control.syncValue))
            if (row >= 0)
                control.currentIndex = row
            else
                control.editText = control.syncValue
        }
        function applyAfterModel() {
            applySyncValue()
            Qt.callLater(priv.resume)
        }
        function resume() {
            suspended = false
        }
        // The arguments are what the texts depend on, so that a binding follows them.
        function widestText(model, textRole, count, font) {
            var widest = 0
            for (var i = 0; i < count; ++i)
                widest = Math.max(widest, metrics.advanceWidth(control.textAt(i)))
            return widest
        }
        function measure() {
            widestRow = 16 + widestText(control.model, control.textRole, control.count,
                                        metrics.font)
        }
    }
    FontMetrics {
        id: metrics
        font: control.font
    }

    // Taken even while a new model suspends the handlers: taking a value writes nothing.
    onSyncValueChanged: priv.applySyncValue()
    Component.onCompleted: priv.applySyncValue()
    // A new model resets the current index before `modelChanged`, but after the delegate model
    // is replaced: both suspend the handlers until the bound value is applied again.
    onDelegateModelChanged: {
        priv.suspended = true
        Qt.callLater(priv.applyAfterModel)
    }
    onModelChanged: {
        priv.suspended = true
        Qt.callLater(priv.applyAfterModel)
    }
    onActiveFocusChanged: if (activeFocus && editable) contentItem.forceActiveFocus()
    onCurrentIndexChanged: {
        if (priv.suspended || !priv.bound || editable)
            return
        if (syncSource[syncProperty] !== currentIndex)
            syncSource[syncProperty] = currentIndex
    }
    onDisplayTextChanged: {
        if (priv.suspended || !priv.bound || !editable)
            return
        if ((displayText !== "" || displayText === editText) && syncSource[syncProperty] !== displayText)
            syncSource[syncProperty] = displayText
    }

    readonly property color __tint: !enabled ? Theme.comboBoxBackDisabled
                                   : pressed ? Theme.comboBoxBackPressed : Theme.comboBoxBack

    background: Rectangle {
        implicitWidth: 120
        implicitHeight: 24
        radius: 4
        color: control.editable ? "transparent" : control.__tint
        border.width: control.editable ? 1 : 0
        border.color: control.__tint
    }

    indicator: Rectangle {
        x: control.width - width
        y: (control.height - height) / 2
        width: 24
        height: 24
        radius: 4
        color: control.__tint

        Rectangle {
            width: parent.width / 2
            height: parent.height
            color: parent.color
        }
        Image {
            anchors.centerIn: parent
            source: control.enabled ? "resources/combo-indicator-enabled.png"
                                    : "resources/combo-indicator-disabled.png"
        }
    }

    contentItem: TextField {
        id: field
        leftPadding: 0
        rightPadding: 0
        topPadding: 0
        bottomPadding: 0
        background: null
        text: control.editable ? control.editText : control.displayText
        enabled: control.editable
        autoScroll: control.editable
        readOnly: control.down
        font: control.font
        color: control.editable ? (control.enabled ? Theme.textFieldText : Theme.textFieldTextDisabled)
                                : (control.enabled ? Theme.comboBoxText : Theme.comboBoxTextDisabled)
        syncSource: control.editable ? control.syncSource : undefined
        syncProperty: control.syncProperty
        acceptValidator: control.acceptValidator
        __writeEachKey: false
        __syncOf: function(value) { return value }
        onAccepted: {
            if (control.editable && typeof acceptValidator !== "function" && syncSource !== undefined
                    && syncSource !== null && syncProperty !== "" && syncSource[syncProperty] != text)
                syncSource[syncProperty] = text
        }
    }

    // The tool-tip of the current row over the box.
    T.ToolTip {
        id: boxTip
        parent: control
        y: control.height
        text: control.__toolTipAt(control.currentIndex,
                                  control.__roleValueAt(control.currentIndex, control.toolTipRole))
        visible: control.hovered && text !== "" && !control.popup.visible
        delay: 1000
        contentItem: Text {
            text: boxTip.text
            font: control.font
            elide: control.toolTipElideMode
            color: Theme.comboBoxDropDownText
        }
        width: Math.min(implicitWidth, control.Window.width > 0 ? control.Window.width : implicitWidth)
        padding: 4
        background: Rectangle {
            color: Theme.comboBoxDropDownBack
            border.width: 1
            border.color: Theme.comboBoxDropDownBackBorder
        }
    }

    delegate: T.ItemDelegate {
        id: row
        readonly property bool marked: highlighted || hovered || index === priv.rememberedIndex
        readonly property var roleValue: control.toolTipRole === "" ? undefined
            : Array.isArray(control.model) ? modelData[control.toolTipRole] : model[control.toolTipRole]

        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 24
        padding: 8
        highlighted: control.highlightedIndex === index
        hoverEnabled: true
        onHoveredChanged: if (hovered) priv.rememberedIndex = -1

        contentItem: Text {
            text: control.textRole === "" ? modelData
                : Array.isArray(control.model) ? modelData[control.textRole] : model[control.textRole]
            font: control.font
            color: row.marked ? Theme.selectionTextColor : Theme.comboBoxDropDownText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Item {
            Rectangle {
                anchors.fill: parent
                anchors.margins: 4
                radius: 4
                color: Theme.activeTint
                visible: row.marked
            }
        }

        T.ToolTip {
            id: rowTip
            parent: row
            x: 0
            y: row.height
            text: control.__toolTipAt(index, row.roleValue)
            visible: row.hovered && text !== ""
            delay: priv.toolTipsAtOnce ? 0 : 1000
            onOpened: priv.toolTipsAtOnce = true
            contentItem: Text {
                text: rowTip.text
                font: control.font
                elide: control.toolTipElideMode
                color: Theme.comboBoxDropDownText
            }
            width: Math.min(implicitWidth, control.Window.width > 0 ? control.Window.width : implicitWidth)
            padding: 4
            background: Rectangle {
                color: Theme.comboBoxDropDownBack
                border.width: 1
                border.color: Theme.comboBoxDropDownBackBorder
            }
        }
    }

    popup: T.Popup {
        y: control.height
        width: Math.max(control.width, priv.widestRow)
        implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
        height: Math.min(implicitHeight, control.Window.height > 0 ? control.Window.height / 2 : implicitHeight)
        topPadding: 8
        bottomPadding: 8
        modal: true

        onAboutToShow: {
            priv.measure()
            priv.rememberedIndex = control.editable && control.editText !== control.currentText
                                   ? -1 : control.currentIndex
        }
        onClosed: priv.toolTipsAtOnce = false

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            highlightMoveDuration: 0
            T.ScrollIndicator.vertical: T.ScrollIndicator {
                contentItem: Rectangle {
                    implicitWidth: 2
                    color: Theme.comboBoxDropDownBackBorder
                }
            }
        }
        background: Rectangle {
            radius: 4
            color: Theme.comboBoxDropDownBack
            border.width: 1
            border.color: Theme.comboBoxDropDownBackBorder
        }
    }
}
