import QtQuick 2.12

// A step of the quick-start guide: its picture above one paragraph. The picture gives up height
// to the paragraph, so that a long text, a translation say, is never cut off.
Rectangle {
    id: step

    property string title
    property url picture
    property alias text: paragraph.text

    color: "white"

    Column {
        id: column
        width: parent.width
        spacing: 16

        Image {
            width: parent.width
            height: Math.max(0, Math.min(160, step.height - paragraph.height - column.spacing))
            sourceSize.height: 320
            fillMode: Image.PreserveAspectFit
            source: step.picture
        }

        Paragraph {
            id: paragraph
        }
    }
}
