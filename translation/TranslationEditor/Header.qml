import QtQuick 2.9
import QtQuick.Layouts 1.3
import VantrelUI 2.0

// The column titles of the message list.
RowLayout {
    implicitHeight: 30
    spacing: 8

    Label {
        Layout.preferredWidth: 75
        horizontalAlignment: Text.AlignHCenter
        text: qsTranslate("Translation Editor", "Valid")
    }
    Label {
        Layout.preferredWidth: 150
        text: qsTranslate("Translation Editor", "Context")
    }
    Label {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        text: qsTranslate("Translation Editor", "Source")
    }
    Label {
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        text: qsTranslate("Translation Editor", "Translation")
    }
}
