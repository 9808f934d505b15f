import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1

// A word about the administrator prompt before the installation runs.
Item {
    id: page

    // Gives the keyboard focus to the page's main button.
    function takeFocus() {
        continueButton.forceActiveFocus()
    }

    StackView.onActivated: takeFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Title {
            Layout.topMargin: 32
            Layout.alignment: Qt.AlignHCenter
            text: qsTranslate("Installer", "Before we start")
        }

        Label {
            Layout.preferredWidth: 550
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.RichText
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1
            text: qsTranslate("Installer", "<p>Quorvel is about to install Adobe Illustrator plugins.</p><br/><p>You may be prompted to give administrative privileges to Quorvel to perform this operation. Please do so as otherwise the plugins will not be installed.</p>")
        }

        DialogButtonBox {
            Layout.fillWidth: true
            padding: 0
            background: null

            Button {
                id: continueButton
                objectName: "continueButton"
                text: qsTranslate("Installer", "Continue")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
                onClicked: {
                    var view = page.StackView.view
                    view.push(Qt.resolvedUrl(app.pluginsInstaller.install() ? "AfterInstallPage.qml"
                                                                            : "ErrorInstallPage.qml"))
                }
            }

            Button {
                objectName: "backButton"
                text: qsTranslate("Installer", "Cancel")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
                onClicked: page.StackView.view.pop()
            }
        }
    }
}
