import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import QtGraphicalEffects 1.0
import VantrelUI 2.1
import Quorvel 1.0
import "dielines-sync.js" as DielinesSync

// What the pull and push popups share: a callout at the right panel's buttons listing the last
// used source or target, the connected applications and the other choices. A choice closes
// the popup, then emits its signal.
Popup {
    id: popup

    // The element to update or to send; may be undefined for a pull.
    property var element
    property int direction: Dielines.Pull
    // The gap between the popup and the panel's bottom edge.
    property int bottomGap: 14
    property string title
    property string lastUsedText
    property string othersText
    // The other choices: {name, text, emits} each, `emits` the name of the popup's signal
    // that the choice emits with the element.
    property var others: []
    // Items after the other choices.
    property alias extra: extraColumn.data

    // The connected applications as {name, uri, error}, and the last used identifier when it
    // may be offered ("" otherwise); read when the popup is about to show.
    property var connections: []
    property string lastUsed: ""

    signal uri(var element, string uri)
    signal file(var element)
    signal json(var element)
    signal install

    function choose(action) {
        close()
        action()
    }

    function refresh() {
        connections = app.dielines.providerConnections(Dielines.Illustrator, direction)
            .map(function (connection) {
                return { name: connection.name, uri: String(connection.uri),
                         error: connection.error || "" }
            })
        var last = DielinesSync.api.lastUri(element)
        var usable = direction === Dielines.Push || DielinesSync.api.canPullFrom(last)
        lastUsed = DielinesSync.api.hasLastUri(element) && app.dielines.isValidId(last) && usable
                ? last : ""
    }

    x: parent.width - 300 - 60
    y: parent.height - height - bottomGap
    width: 300
    height: Math.min(parent.height - bottomGap, contentHeight + topPadding + bottomPadding)
    contentHeight: column.implicitHeight
    padding: 8
    modal: true
    focus: true

    onAboutToShow: {
        refresh()
        Ui.onShowPopup()
    }
    onClosed: Ui.onHidePopup()

    // A plug-in coming or going while the popup is open shows at once.
    Connections {
        target: app.dielines
        function onConnectionsChanged() {
            popup.refresh()
        }
    }

    background: Item {
        Item {
            id: callout
            anchors.fill: parent

            Rectangle {
                anchors.fill: parent
                radius: 4
                color: "white"
            }

            // Points at the button.
            Rectangle {
                x: parent.width - 6
                y: parent.height - 32
                width: 20
                height: 20
                rotation: 45
                color: "white"
            }
        }

        DropShadow {
            anchors.fill: callout
            source: callout
            radius: 32
            samples: 65
            color: Qt.rgba(0, 0, 0, 0.6)
            z: -1
        }
    }

    ScrollView {
        anchors.fill: parent
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        contentWidth: availableWidth
        contentHeight: column.implicitHeight

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            Title {
                text: popup.title
                Layout.leftMargin: 9
                Layout.bottomMargin: 24
                Layout.fillWidth: true
            }

            Label {
                visible: popup.lastUsed !== ""
                text: popup.lastUsedText
                Layout.leftMargin: 9
                Layout.fillWidth: true
            }

            PushPullButton {
                objectName: "lastUsedButton"
                visible: popup.lastUsed !== ""
                text: DielinesSync.api.friendlyName(popup.lastUsed)
                Layout.bottomMargin: 24
                Layout.fillWidth: true
                onClicked: {
                    var element = popup.element
                    var last = popup.lastUsed
                    popup.choose(function () { popup.uri(element, last) })
                }
            }

            Label {
                objectName: "connectionsLabel"
                text: popup.connections.length > 0
                      ? qsTranslate("Dielines", "Connected applications")
                      : qsTranslate("Dielines", "Connected applications - not found")
                Layout.leftMargin: 9
                Layout.fillWidth: true
            }

            Repeater {
                model: popup.connections

                Item {
                    implicitHeight: connectionButton.implicitHeight
                    Layout.fillWidth: true

                    PushPullButton {
                        id: connectionButton
                        objectName: "connection-" + modelData.name
                        anchors.fill: parent
                        text: modelData.name
                        enabled: modelData.error === ""
                        onClicked: {
                            var element = popup.element
                            var target = modelData.uri
                            popup.choose(function () { popup.uri(element, target) })
                        }
                    }

                    Image {
                        anchors.right: parent.right
                        anchors.rightMargin: 9
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !connectionButton.enabled
                        source: "images/element-error.png"
                    }

                    // A disabled button hears no mouse: its error shows from here.
                    MouseArea {
                        id: errorArea
                        anchors.fill: parent
                        visible: !connectionButton.enabled
                        hoverEnabled: true
                        acceptedButtons: Qt.NoButton
                        ToolTip.text: modelData.error
                        ToolTip.visible: containsMouse
                        ToolTip.delay: 200
                        ToolTip.timeout: 5000
                    }
                }
            }

            PushPullButton {
                objectName: "connectButton"
                visible: popup.connections.length === 0
                text: qsTranslate("Dielines", "Connect...")
                tooltip: qsTranslate("Dielines", "Click here to connect to Adobe Illustrator")
                Layout.fillWidth: true
                onClicked: popup.choose(popup.install)
            }

            Label {
                text: popup.othersText
                Layout.topMargin: 32
                Layout.leftMargin: 9
                Layout.fillWidth: true
            }

            Repeater {
                model: popup.others

                PushPullButton {
                    objectName: modelData.name
                    text: modelData.text
                    Layout.fillWidth: true
                    onClicked: {
                        var element = popup.element
                        var chosen = popup[modelData.emits]
                        popup.choose(function () { chosen(element) })
                    }
                }
            }

            ColumnLayout {
                id: extraColumn
                spacing: 0
                Layout.fillWidth: true
            }
        }
    }
}
