import QtQuick 2.9
import QtQuick.Layouts 1.3
import VantrelUI 2.0

// One message row: finished mark, context, source ("[comment] source" with a comment) and
// translation. Unfinished rows are red, rows changed since the last save bold.
Rectangle {
    id: row

    readonly property bool current: ListView.isCurrentItem
    readonly property color textColor: current ? Theme.selectionTextColor
                                     : model.ok ? Theme.textPrimary : Theme.textInvalid

    width: ListView.view ? ListView.view.width : 0
    height: 25
    color: current ? Theme.activeTint : "transparent"

    MouseArea {
        anchors.fill: parent
        onPressed: {
            row.ListView.view.currentIndex = index
            row.ListView.view.forceActiveFocus()
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 8

        Item {
            Layout.preferredWidth: 75
            Layout.fillHeight: true
            Image {
                anchors.centerIn: parent
                visible: model.ok
                source: row.current ? "ok-selected.png" : "ok-unselected.png"
            }
        }
        DelegateLabel {
            Layout.preferredWidth: 150
            Layout.fillHeight: true
            fullText: model.context
            color: row.textColor
            font.bold: model.modified
        }
        DelegateLabel {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            fullText: model.comment !== "" ? "[%1] %2".arg(model.comment).arg(model.source) : model.source
            color: row.textColor
            font.bold: model.modified
        }
        DelegateLabel {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            fullText: model.translation
            color: row.textColor
            font.bold: model.modified
        }
    }
}
