import QtQuick 2.12
import VantrelUI 2.1

// One open through the road and one around it, for the fault case of the external_opens check.
Text {
    onLinkActivated: Ui.openUrl(link, qsTranslate("Scene", "The page could not be opened. Its address:"))
    MouseArea {
        anchors.fill: parent
        onClicked: Qt.openUrlExternally("https://www.quillbarrow.com/")
    }
}
