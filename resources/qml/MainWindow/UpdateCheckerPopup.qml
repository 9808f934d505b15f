import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.0
import VantrelUI 2.1

// The update check as `app.updates` shows it: checking, a release found, up to date or failed.
// The first popup of a run starts a check; closing it while checking leaves the check running,
// and the next popup shows its outcome.
Popup {
    id: popup
    objectName: "updateCheckerPopup"

    readonly property var updates: app.updates
    readonly property string status: updates.status

    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: backgroundImage.implicitWidth
    height: backgroundImage.implicitHeight
    modal: true
    focus: true
    padding: 0
    margins: 0

    Component.onCompleted: {
        if (updates.status === "unknown")
            updates.startChecking()
    }
    Component.onDestruction: updates.close()

    background: Item {
        Image {
            id: backgroundImage
            anchors.fill: parent
            source: "images/update-background.png"
            visible: false
        }

        Rectangle {
            id: corners
            anchors.fill: parent
            radius: 8
            visible: false
        }

        OpacityMask {
            anchors.fill: parent
            source: backgroundImage
            maskSource: corners
        }
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.margins: 8

        Title {
            id: title
            objectName: "updateTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            color: Theme.textPrimary
            text: popup.status === "checking" ? qsTranslate("Updates", "Checking for Updates")
                : popup.status === "free" ? qsTranslate("Updates", "Update Found")
                : popup.status === "error" ? qsTranslate("Updates", "Error Checking Updates")
                : popup.status === "none" ? qsTranslate("Updates", "You Are Up To Date")
                : ""
        }

        Item {
            anchors.top: title.bottom
            anchors.bottom: buttons.top
            width: content.width

            Column {
                id: checkingBody
                visible: popup.status === "checking"
                anchors.centerIn: parent
                width: parent.width
                spacing: 12

                ProgressBar {
                    objectName: "updateProgress"
                    anchors.horizontalCenter: checkingBody.horizontalCenter
                    width: 200
                    indeterminate: checkingBody.visible
                }
                BodyLabel {
                    text: qsTranslate("Updates", "Please wait while we check for a newer version")
                }
            }

            Column {
                visible: popup.status === "free"
                anchors.centerIn: parent
                width: parent.width
                spacing: 4

                BodyLabel {
                    objectName: "updateAvailable"
                    font.bold: true
                    text: qsTranslate("Updates", "%1 %2 is available").arg(updates.appName)
                        .arg(updates.versionNew)
                }
                BodyLabel {
                    objectName: "updateYourVersion"
                    text: qsTranslate("Updates", "Your version is %2").arg(updates.versionCurrent)
                }
                BodyLabel {
                    text: qsTranslate("Updates", "Would you like to see details of this version?")
                }
            }

            // The error names the log file: the user can select it and copy it as it is.
            TextArea {
                objectName: "updateError"
                visible: popup.status === "error"
                anchors.centerIn: parent
                width: parent.width
                padding: 0
                background: null
                horizontalAlignment: Text.AlignHCenter
                textFormat: TextEdit.PlainText
                color: Theme.textPrimary
                font.pixelSize: 12
                wrapMode: TextEdit.Wrap
                readOnly: true
                selectByMouse: true
                persistentSelection: true
                text: Ui.wrappedAtSeparators(updates.error)
            }

            Column {
                visible: popup.status === "none"
                anchors.centerIn: parent
                width: parent.width
                spacing: 4

                BodyLabel {
                    font.bold: true
                    text: qsTranslate("Updates", "Congratulations!")
                }
                BodyLabel {
                    objectName: "updateLatest"
                    text: qsTranslate("Updates", "You're using the latest version of %1")
                        .arg(updates.appName)
                }
            }
        }

        Row {
            id: buttons
            anchors.bottom: content.bottom
            anchors.horizontalCenter: content.horizontalCenter
            height: 32
            spacing: 10

            Button {
                objectName: "updateMainButton"
                width: Math.max(100, implicitWidth)
                focus: true
                text: popup.status === "checking" ? qsTranslate("Updates", "Cancel")
                    : popup.status === "free" ? qsTranslate("Updates", "Yes")
                    : popup.status === "error" ? qsTranslate("Updates", "Close")
                    : qsTranslate("Updates", "OK")
                onClicked: {
                    if (popup.status === "free")
                        Ui.openUrl(updates.urlUpdate,
                                   qsTranslate("Updates", "The page of the new version could not be opened. Its address:"))
                    popup.close()
                }
            }

            Button {
                objectName: "updateLaterButton"
                width: Math.max(100, implicitWidth)
                visible: popup.status === "free"
                text: qsTranslate("Updates", "Later")
                onClicked: {
                    updates.later()
                    popup.close()
                }
            }
        }
    }

    // A centred line of the body; texts from the service show as they are, never as markup.
    component BodyLabel: Label {
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        color: Theme.textPrimary
        font.pixelSize: 12
    }
}
