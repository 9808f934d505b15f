import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1

// The installation failed: what the installer reported.
Item {
    id: page

    // Gives the keyboard focus to the page's main button.
    function takeFocus() {
        okButton.forceActiveFocus()
    }

    StackView.onActivated: takeFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Title {
            objectName: "resultTitle"
            Layout.alignment: Qt.AlignHCenter
            color: Theme.alertText
            text: qsTranslate("Installer", "Installation failed")
        }

        Label {
            objectName: "errorTitle"
            Layout.preferredWidth: 550
            Layout.alignment: Qt.AlignHCenter
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            horizontalAlignment: Text.AlignHCenter
            font.bold: true
            text: app.pluginsInstaller.errorTitle
        }

        Label {
            objectName: "errorDescription"
            Layout.preferredWidth: 550
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            horizontalAlignment: Text.AlignHCenter
            text: app.pluginsInstaller.errorDescription
        }

        Button {
            id: okButton
            objectName: "okButton"
            Layout.alignment: Qt.AlignRight
            text: qsTranslate("Installer", "OK")
            onClicked: page.StackView.view.resetToIllustrators()
        }
    }
}
