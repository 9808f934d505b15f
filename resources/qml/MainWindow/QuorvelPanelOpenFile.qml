import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import QtGraphicalEffects 1.0
import VantrelUI 2.1

// The file panel's open-project popup: a file dialog, or one of the recent projects.
Popup {
    id: popup

    // Recent projects as {name, path}, most recent first.
    property var recent: []

    signal browse
    signal openRecent(string path)

    x: 16
    y: 16
    width: parent.width
    height: parent.height - 32
    modal: true
    focus: true
    padding: 0

    onAboutToShow: Ui.onShowPopup()
    onClosed: Ui.onHidePopup()

    background: Item {
        Rectangle {
            id: back
            anchors.fill: parent
            radius: 8
            color: "white"
        }

        DropShadow {
            anchors.fill: back
            source: back
            radius: 32
            samples: 65
            color: Qt.rgba(0, 0, 0, 0.4)
            z: -1
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 16
        anchors.bottomMargin: 8
        spacing: 16

        Title {
            text: qsTranslate("Left Panel", "Open Project")
            Layout.fillWidth: true
        }

        Button {
            objectName: "browseButton"
            text: qsTranslate("Left Panel", "Browse...")
            focus: true
            Layout.fillWidth: true
            onClicked: {
                popup.close()
                popup.browse()
            }
        }

        Label {
            text: qsTranslate("Left Panel", "Recent Projects")
            font.bold: true
            Layout.topMargin: 16
            Layout.fillWidth: true
        }

        Text {
            objectName: "noRecentProjects"
            text: qsTranslate("Left Panel", "no recent projects")
            color: Theme.textEmpty
            horizontalAlignment: Text.AlignHCenter
            visible: popup.recent.length === 0
            Layout.fillWidth: true
        }

        ListView {
            objectName: "recentList"
            clip: true
            visible: popup.recent.length > 0
            model: popup.recent
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            Layout.fillWidth: true
            Layout.fillHeight: true

            delegate: QuorvelPanelOpenFileMruItem {
                objectName: "mruItem" + index
                width: ListView.view.width
                name: modelData.name
                onClicked: {
                    var path = modelData.path
                    popup.close()
                    popup.openRecent(path)
                }
            }
        }

        Item {
            visible: popup.recent.length === 0
            Layout.fillHeight: true
        }
    }
}
