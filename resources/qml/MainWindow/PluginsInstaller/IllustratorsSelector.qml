import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1

// The installations found, each with its choice, and the way on to the installation.
Item {
    id: page

    readonly property var illustrators: app.pluginsInstaller.illustrators
    readonly property bool found: illustrators.length > 0

    // Gives the keyboard focus to the page's main button.
    function takeFocus() {
        updateButton.forceActiveFocus()
    }

    StackView.onActivated: takeFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Label {
            Layout.preferredWidth: 550
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            text: qsTranslate("Installer", "In order to be used with Adobe Illustrator, Quorvel needs to install its plugin there. Once done, you can sync dielines with Illustrator right from Quorvel.")
        }

        Label {
            visible: page.found
            Layout.preferredWidth: 550
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            textFormat: Text.StyledText
            text: qsTranslate("Installer", "Select the Illustrator(s) you want to use below and click <b>Update Installation</b> to continue.")
        }

        ScrollView {
            objectName: "illustratorsView"
            visible: page.found
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 16
            clip: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Column {
                width: 550
                spacing: 8

                Repeater {
                    model: page.illustrators

                    IllustratorItem {
                        width: parent.width
                        name: modelData.name
                        path: modelData.path
                        installed: modelData.installed
                        onInstalledChanged: app.pluginsInstaller.toggle(index, installed)
                    }
                }
            }
        }

        Label {
            objectName: "quitWarning"
            visible: page.found
            Layout.preferredWidth: 550
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            horizontalAlignment: Text.AlignHCenter
            font.bold: true
            color: Theme.errorText
            text: qsTranslate("Installer", "Make sure you completely quit Illustrator first, as otherwise the installation will fail.")
        }

        Label {
            objectName: "noneFound"
            visible: !page.found
            Layout.preferredWidth: 550
            Layout.fillHeight: true
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            color: Theme.alertText
            text: qsTranslate("Installer", "No Adobe Illustrator installations found. Please make sure you have Adobe Illustrator installed.")
        }

        DialogButtonBox {
            Layout.fillWidth: true
            padding: 0
            background: null

            Button {
                objectName: "manualButton"
                text: qsTranslate("Installer", "Manual Installation")
                DialogButtonBox.buttonRole: DialogButtonBox.HelpRole
                onClicked: Ui.showInfoMessage(
                               qsTranslate("Installer", "Quorvel is about to open a folder"),
                               qsTranslate("Installer", "Please have a look at the \"ReadMe\" file there and follow the installation instructions in that file."),
                               function () {
                                   Ui.openUrl(app.extensionsFolderUrl,
                                              qsTranslate("Installer", "The folder of the manual installation could not be opened. Its path:"))
                               })
            }

            Button {
                id: updateButton
                objectName: "updateButton"
                enabled: page.found
                text: qsTranslate("Installer", "Update Installation")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: page.StackView.view.push(Qt.resolvedUrl("BeforeInstallPage.qml"))
            }

            Button {
                objectName: "cancelButton"
                text: qsTranslate("Installer", "Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: page.StackView.view.closePopup()
            }
        }
    }
}
