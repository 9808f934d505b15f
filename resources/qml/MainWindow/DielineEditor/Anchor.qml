import QtQuick 2.9
import QtQuick.Controls 2.2 as Controls
import VantrelUI 2.1
import VantrelUI 2.0 as V20

// The selected anchor's parameters, written when the text is accepted.
Controls.ScrollView {
    id: view
    objectName: "anchorProperties"

    // The editor's presenter.
    property var source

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
            text: qsTranslate("Editor", "Anchor")
        }

        Column {
            width: column.width
            spacing: 4

            Label {
                text: qsTranslate("Editor", "Parameters")
            }

            V20.TextField {
                objectName: "anchorParameters"
                width: column.width
                placeholderText: qsTranslate("Editor", "Type anchor parameters here")
                acceptValidator: view.keepText
                syncSource: view.source
                syncProperty: "selectedAnchorParameters"
            }
        }

        Item {
            width: 1
            height: 16
        }
    }
}
