import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1 as V
import ".."

// The application's preferences, page by page. The pages edit one cache; "OK" writes it to
// the settings, with what each field shows, and closes once the settings file is written,
// "Cancel" drops it; quitting asks first.
Popup {
    id: popup
    objectName: "settingsPopup"

    readonly property var pages: [
        { title: qsTranslate("Settings", "General"), file: "PageGeneral.qml" },
        { title: qsTranslate("Settings", "Customization"), file: "PageCustomization.qml" },
        { title: qsTranslate("Settings", "Paper"), file: "PagePaper.qml" },
        { title: qsTranslate("Settings", "Illustrator Options"), file: "PageIllustrator.qml" },
        { title: qsTranslate("Settings", "External Renderers"), file: "PageRenderers.qml" },
        { title: qsTranslate("Settings", "OBJ Export"), file: "PageOBJ.qml" },
        { title: qsTranslate("Settings", "3D PDF Export"), file: "Page3DPDF.qml" },
        { title: qsTranslate("Settings", "Updates"), file: "PageUpdateChecker.qml" },
        { title: qsTranslate("Settings", "System"), file: "PageSystem.qml" }
    ]
    readonly property alias cache: cache

    // Asked when the program quits: the question about the edits quitting would drop. The text
    // being typed goes into the cache first, so it counts too.
    function unsavedEdits() {
        V.Fields.commitEdits(popup)
        if (!cache.edited())
            return []
        return [{ title: qsTranslate("Settings", "Quorvel Settings"),
                  text: qsTranslate("Settings", "The settings have unsaved changes. Quit and lose them?") }]
    }

    function dropUnsavedEdits() {
        close()
    }

    x: (parent.width - width) / 2
    y: (parent.height - height) / 2
    width: 600
    height: parent.height - 100
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    // The pages are loaded by now: what they show of the stored values is no edit.
    onAboutToShow: cache.markUnedited()

    background: Rectangle {
        color: "white"
        radius: 8
    }

    SettingsCache {
        id: cache
    }

    PopupTitle {
        y: -35
        text: qsTranslate("Settings", "Quorvel Settings")
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScrollView {
            id: scroll
            objectName: "settingsScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            leftPadding: 24
            rightPadding: 24
            contentWidth: availableWidth
            clip: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            GridLayout {
                width: scroll.availableWidth
                flow: GridLayout.TopToBottom
                rows: popup.pages.length
                columnSpacing: 0
                rowSpacing: 0

                Repeater {
                    model: popup.pages

                    V.Title {
                        Layout.preferredWidth: 156
                        Layout.topMargin: 32
                        Layout.alignment: Qt.AlignTop
                        rightPadding: 8
                        wrapMode: Text.WordWrap
                        text: modelData.title
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                }

                Repeater {
                    model: popup.pages

                    Loader {
                        objectName: modelData.file.replace(".qml", "")
                        Layout.preferredWidth: scroll.availableWidth - 156
                        Layout.topMargin: 32
                        Layout.bottomMargin: 32
                        Layout.alignment: Qt.AlignTop
                        Component.onCompleted: setSource(modelData.file, { settings: cache })
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: V.Theme.separator
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 24
            Layout.preferredHeight: 32
            spacing: 8

            V.Button {
                objectName: "settingsOk"
                text: qsTranslate("Settings", "OK")
                onClicked: {
                    V.Fields.commitEdits(popup)
                    if (cache.commit())
                        popup.close()
                }
            }
            V.Button {
                objectName: "settingsCancel"
                text: qsTranslate("Settings", "Cancel")
                onClicked: popup.close()
            }
        }
    }
}
