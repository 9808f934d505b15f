import QtQuick 2.12
import QtQuick.Controls 2.12
import ".."

// The online dieline generator: a dieline picked from the service's list, its options set
// while the service draws previews, then pulled into `element` (a new element without one).
Popup {
    id: popup
    objectName: "dielineGeneratorPopup"

    // The element to update; may be undefined.
    property var element
    // Opens the options of the element's saved dieline at once.
    property bool autoSelect: false

    // Closes the popup and pulls the generated dieline `uri`.
    function configurationFinished(uri) {
        var target = element
        close()
        mainWindow.dielineGeneratorFinished(target, uri)
    }

    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: parent.width - 120
    height: parent.height - 120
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

    // The dieline's names come from the service: a long title takes a second line upward.
    PopupTitle {
        objectName: "popupTitle"
        width: parent.width
        wraps: true
        y: -height
        text: stack.currentItem && stack.currentItem.title
              ? stack.currentItem.title
              : qsTranslate("Generator", "Online Dieline Generator")
    }

    StackView {
        id: stack
        objectName: "generatorStack"

        anchors.fill: parent
        anchors.margins: 8
        clip: true
        focus: true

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

        Component.onCompleted: push(Qt.resolvedUrl("DielineSelector.qml"), { generator: popup },
                                    StackView.Immediate)
    }
}
