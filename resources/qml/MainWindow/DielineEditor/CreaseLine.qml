import QtQuick 2.9
import QtQuick.Controls 2.2 as Controls
import VantrelUI 2.1
import VantrelUI 2.0 as V20
import VantrelUI.Composite 2.1

// The selected creases: their common angle, name and fold animation rules. A value the
// creases do not share shows the placeholder; each field writes all the selected creases.
Controls.ScrollView {
    id: view
    objectName: "creaseLine"

    // The editor's presenter.
    property var source

    readonly property string animationTutorialUrl: "https://www.quillbarrow.com/quorvel/folding-animation/"

    // Fields that write their text to the source only when it is accepted.
    function keepText(text) {
        return text
    }

    padding: 0
    contentWidth: availableWidth
    clip: true
    Controls.ScrollBar.horizontal.policy: Controls.ScrollBar.AlwaysOff

    Column {
        id: column
        width: view.availableWidth
        spacing: 16

        Title {
            topPadding: 8
            text: qsTranslate("Editor", "Crease Line")
        }

        LabelNumericField {
            objectName: "creaseAngle"
            width: column.width
            title: qsTranslate("Editor", "Angle")
            units: "°"
            from: -180
            to: 180
            precision: 2
            step: 0.1
            placeholderText: "---"
            syncSource: view.source
            syncProperty: "selectedCreaseAngle"
        }

        Column {
            width: column.width
            spacing: 4

            Label {
                text: qsTranslate("Editor", "Name")
            }

            V20.TextField {
                objectName: "creaseName"
                width: column.width
                placeholderText: qsTranslate("Editor", "Type shortcut name here")
                acceptValidator: view.keepText
                syncSource: view.source
                syncProperty: "selectedCreaseName"
            }
        }

        Column {
            width: column.width
            spacing: 4

            Label {
                text: qsTranslate("Editor", "Animation rules")
            }

            V20.TextField {
                objectName: "creaseAnimation"
                width: column.width
                placeholderText: qsTranslate("Editor", "Animation order or rules here")
                acceptValidator: view.keepText
                syncSource: view.source
                syncProperty: "selectedCreaseAnimation"
            }

            Text {
                width: column.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTranslate("Editor", "Read more about animation...")
                color: Theme.textFootnote
                font.pixelSize: 10
                font.underline: true

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: Ui.openUrl(view.animationTutorialUrl,
                                          qsTranslate("Editor", "The page about the fold animation could not be opened. Its address:"))
                }
            }
        }

        Item {
            width: 1
            height: 16
        }
    }
}
