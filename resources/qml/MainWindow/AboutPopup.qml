import QtQuick 2.12
import QtQuick.Controls 2.12
import QtGraphicalEffects 1.0
import VantrelUI 2.1

// The product's name, logo, version and tagline; closes with Escape or a click outside it.
Popup {
    id: popup
    objectName: "aboutPopup"

    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: backgroundImage.implicitWidth
    height: backgroundImage.implicitHeight
    modal: true
    focus: true
    padding: 0
    margins: 0

    background: Item {
        Image {
            id: backgroundImage
            anchors.fill: parent
            source: "images/about-background.png"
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

    PopupTitle {
        x: 0
        y: -30
        text: qsTranslate("About", "About Quorvel")
    }

    Image {
        x: 20
        y: 20
        source: "images/logo.png"
    }

    Title {
        x: 100
        y: 20
        text: "Quorvel"
        color: Theme.accent
        font.pixelSize: 32
    }

    Label {
        objectName: "aboutVersion"
        x: 104
        y: 64
        text: qsTranslate("About", "Version %1").arg(app.about.version)
        color: Theme.textSecondary
        font.pixelSize: 12
    }

    Title {
        objectName: "tagline"
        x: 20
        y: 152
        text: qsTranslate("About", "Fold up die drawings easily!")
        color: Theme.textPrimary
    }

    Row {
        x: 20
        y: popup.height - 20 - height
        height: 16
        spacing: 6

        Label {
            objectName: "notice"
            y: (16 - height) / 2
            text: qsTranslate("About", "© 2005-%1").arg(app.about.year)
            color: Theme.textPrimary
            font.pixelSize: 12
        }

        Image {
            y: (16 - height) / 2
            source: "images/about-quillbarrow-icon.png"
        }

        Label {
            y: (16 - height) / 2
            text: "Quillbarrow"
            color: Theme.textPrimary
            font.pixelSize: 12
        }
    }
}
