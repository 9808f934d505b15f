import QtQuick 2.9
import VantrelUI 1.0

// The right-click menu of a text item: Cut, Copy, Paste and Select All, each enabled only when
// it can do something.
MouseArea {
    property Item target

    anchors.fill: parent
    acceptedButtons: Qt.RightButton
    preventStealing: true

    onPressed: target.forceActiveFocus()
    onReleased: {
        var at = target.mapToGlobal(mouse.x, mouse.y)
        var t = target
        Ui.showPopupMenu(at.x, at.y, [
            { name: qsTranslate("Main Menu", "Cut"), shortcut: StandardKey.Cut,
              enabled: t.selectedText !== "", action: function() { t.cut() } },
            { name: qsTranslate("Main Menu", "Copy"), shortcut: StandardKey.Copy,
              enabled: t.selectedText !== "", action: function() { t.copy() } },
            { name: qsTranslate("Main Menu", "Paste"), shortcut: StandardKey.Paste,
              enabled: t.canPaste, action: function() { t.paste() } },
            { type: "separator" },
            { name: qsTranslate("Main Menu", "Select All"), shortcut: StandardKey.SelectAll,
              enabled: t.length > 0, action: function() { t.selectAll() } }
        ])
    }
}
