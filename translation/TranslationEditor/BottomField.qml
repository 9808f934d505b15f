import QtQuick 2.9
import VantrelUI 2.0

// A titled text box of the editor's bottom panel: bold, not wrapping, as high as its lines up
// to five. Tab moves on, to `nextFocus` when set; Ctrl+Return (Command+Return on macOS) and
// Escape are announced for the page to commit or restore the text.
Column {
    id: field

    signal commitPressed()
    signal escapePressed()
    signal focusLeft()

    property string title: ""
    property alias text: edit.text
    property alias readOnly: edit.readOnly
    property alias edit: edit
    property Item nextFocus: null
    property Item previousFocus: null

    spacing: 4

    Text {
        text: field.title
        color: Theme.textDimmed
        font.family: "Arial"
        font.pixelSize: 12
    }

    Rectangle {
        width: field.width
        height: Math.min(Math.max(edit.lineCount, 1), 5) * fontMetrics.lineSpacing + 8
        color: "white"
        radius: 2
        border.width: 1
        border.color: edit.activeFocus ? Theme.activeTint : Theme.textFieldBorder

        FontMetrics {
            id: fontMetrics
            font: edit.font
        }

        Flickable {
            id: flick
            anchors.fill: parent
            anchors.margins: 4
            contentWidth: edit.contentWidth
            contentHeight: edit.contentHeight
            clip: true

            function ensureVisible(r) {
                if (contentX >= r.x)
                    contentX = r.x
                else if (contentX + width <= r.x + r.width)
                    contentX = r.x + r.width - width
                if (contentY >= r.y)
                    contentY = r.y
                else if (contentY + height <= r.y + r.height)
                    contentY = r.y + r.height - height
            }

            TextEdit {
                id: edit
                width: Math.max(flick.width, contentWidth)
                font.family: "Arial"
                font.pixelSize: 12
                font.bold: true
                wrapMode: TextEdit.NoWrap
                textFormat: TextEdit.PlainText
                selectByMouse: true
                color: Theme.textFieldText
                selectionColor: Theme.activeTint
                selectedTextColor: Theme.selectionTextColor
                onCursorRectangleChanged: flick.ensureVisible(cursorRectangle)
                onActiveFocusChanged: {
                    if (!activeFocus)
                        field.focusLeft()
                }
                // Fields.commitEdits, before Save reads the boxes, takes the text as leaving
                // the box does.
                function commitEdit() {
                    if (!readOnly)
                        field.focusLeft()
                }

                Keys.onPressed: {
                    if (event.key === Qt.Key_Tab) {
                        (field.nextFocus || edit.nextItemInFocusChain(true)).forceActiveFocus(Qt.TabFocusReason)
                    } else if (event.key === Qt.Key_Backtab) {
                        (field.previousFocus || edit.nextItemInFocusChain(false)).forceActiveFocus(Qt.BacktabFocusReason)
                    } else if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                               && (event.modifiers & Qt.ControlModifier)) {
                        field.commitPressed()
                    } else if (event.key === Qt.Key_Escape) {
                        field.escapePressed()
                    } else {
                        return
                    }
                    event.accepted = true
                }
            }
        }
    }
}
