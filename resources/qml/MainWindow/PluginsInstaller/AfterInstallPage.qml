import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1

// The installation succeeded.
Item {
    id: page

    // Gives the keyboard focus to the page's main button.
    function takeFocus() {
        closeButton.forceActiveFocus()
    }

    StackView.onActivated: takeFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Title {
            objectName: "resultTitle"
            Layout.alignment: Qt.AlignHCenter
            text: qsTranslate("Installer", "Plugins installation updated")
        }

        Label {
            Layout.preferredWidth: 500
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.RichText
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1
            text: qsTranslate("Installer", "<p>Quorvel has successfully configured the plugins for Adobe Illustrators you selected.<br/><br/>Now you can run Illustrator and use the buttons at the bottom right corner of Quorvel preview to interact with it.</p>")
        }

        Button {
            id: closeButton
            objectName: "closeButton"
            Layout.alignment: Qt.AlignRight
            text: qsTranslate("Installer", "Close")
            onClicked: page.StackView.view.closePopup()
        }
    }
}
