import QtQuick 2.12
import QtQuick.Controls 2.12
import VantrelUI 2.1
import ".."

// The Illustrator plug-in installer: the installations to choose from, a word before the
// privileged run, and its outcome. Shown by the popup queue with the parameter `app`.
Popup {
    id: popup

    property var app

    anchors.centerIn: parent
    width: 600
    height: parent.height - 100
    modal: true
    focus: true
    padding: 0
    margins: 0
    closePolicy: stack.currentItem && stack.currentItem.closePolicy !== undefined
                 ? stack.currentItem.closePolicy
                 : Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: "white"
        radius: 8
    }

    Component.onCompleted: app.pluginsInstaller.findIllustrators()
    onOpened: stack.currentItem.takeFocus()

    PopupTitle {
        objectName: "popupTitle"
        y: -35
        text: qsTranslate("Installer", "Adobe Illustrator plugin installer")
    }

    StackView {
        id: stack
        objectName: "installerStack"

        function resetToIllustrators() {
            clear(StackView.Immediate)
            push(Qt.resolvedUrl("IllustratorsSelector.qml"), {}, StackView.Immediate)
        }

        function closePopup() {
            popup.close()
        }

        anchors.fill: parent
        anchors.margins: 24
        clip: true
        focus: true
        initialItem: Qt.resolvedUrl("IllustratorsSelector.qml")

        pushEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
        }
        pushExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
        }
        popEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 }
        }
        popExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 200 }
        }
    }
}
