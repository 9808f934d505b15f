import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1

// A nine-step tour of the main window, shown at start until turned off.
Popup {
    id: popup
    objectName: "quickStartGuide"

    property var app
    property bool showAtStartup: true
    property bool __loaded: false

    function asBool(value) {
        return value === true || value === 1 || value === "1" || value === "true"
    }

    // A choice the settings could not keep is reported, and the box shows what they hold.
    onShowAtStartupChanged: {
        if (__loaded && !app.settings.set("ShowQuickStartGuideAtStartup", showAtStartup))
            showAtStartup = asBool(app.settings.get("ShowQuickStartGuideAtStartup", true))
    }
    Component.onCompleted: {
        showAtStartup = asBool(app.settings.get("ShowQuickStartGuideAtStartup", true))
        __loaded = true
    }

    // The card and its title above it stay inside the window down to the window's smallest
    // size, where the steps also give up most of their margins.
    readonly property int titleRoom: 36
    readonly property bool cramped: width < 700 || height < 400

    width: Math.min(700, parent.width - 32)
    height: Math.min(400, parent.height - titleRoom - 16)
    x: (parent.width - width) / 2
    y: Math.max(titleRoom, (parent.height - height) / 2)
    modal: true
    focus: true
    padding: 0
    margins: 0

    Overlay.modal: Rectangle {
        color: Theme.guideBackdrop
    }

    background: Rectangle {
        color: "white"
        radius: 8
    }

    Title {
        objectName: "stepTitle"
        y: -30
        text: steps.currentItem ? steps.currentItem.title : ""
        color: "white"
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8

        SwipeView {
            id: steps
            objectName: "steps"
            clip: true
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: popup.cramped ? 8 : 32

            Step1 {}
            Step2 {}
            Step3 {}
            Step4 {}
            Step5 {}
            Step6 {}
            Step7 {}
            Step8 {}
            Step9 {}
        }

        RowLayout {
            Layout.fillWidth: true

            ClassicCheckBox {
                objectName: "showAtStartup"
                text: qsTranslate("Welcome", "Show this page at startup")
                syncSource: popup
                syncProperty: "showAtStartup"
                // Wraps before the page dots in the middle.
                Layout.maximumWidth: (popup.width - pageIndicator.width) / 2 - 16 - 8
            }

            Item {
                Layout.fillWidth: true
            }

            Button {
                objectName: "backButton"
                text: qsTranslate("Welcome", "Back")
                enabled: steps.currentIndex > 0
                onClicked: steps.decrementCurrentIndex()
            }

            Button {
                objectName: "nextButton"
                text: steps.currentIndex === steps.count - 1 ? qsTranslate("Welcome", "Done")
                                                             : qsTranslate("Welcome", "Next")
                focus: true
                onClicked: {
                    if (steps.currentIndex === steps.count - 1)
                        popup.close()
                    else
                        steps.incrementCurrentIndex()
                }
            }
        }
    }

    PageIndicator {
        id: pageIndicator
        objectName: "pageIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22
        count: steps.count
        currentIndex: steps.currentIndex
    }
}
