import QtQuick 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1
import Quorvel 1.0

// Where to get a dieline from: the last source, a connected application, a file package, the
// online generator, a JSON file or a built-in sample.
DielinePopup {
    id: popup
    objectName: "pullPopup"

    signal online(var element)

    direction: Dielines.Pull
    bottomGap: 14
    title: qsTranslate("Dielines", "Select Source")
    lastUsedText: qsTranslate("Dielines", "Last used source")
    othersText: qsTranslate("Dielines", "Other sources")
    others: [
        { name: "filePackageButton", text: qsTranslate("Dielines", "File Package"), emits: "file" },
        { name: "onlineGeneratorButton", text: qsTranslate("Dielines", "Online Generator"), emits: "online" },
        { name: "jsonFileButton", text: qsTranslate("Dielines", "JSON file"), emits: "json" }
    ]

    extra: [
        Label {
            text: qsTranslate("Dielines", "Sample Dielines")
            Layout.topMargin: 24
            Layout.leftMargin: 9
            Layout.fillWidth: true
        },

        Repeater {
            model: [
                { name: "flatSheetButton", text: qsTranslate("Dielines", "Flat Sheet"),
                  uri: "qrcjson:///samples/20x20 Flat Sheet.json" },
                { name: "pizzaBoxButton", text: qsTranslate("Dielines", "Pizza Box"),
                  uri: "qrcjson:///samples/30x30 Pizza Box.json" }
            ]

            PushPullButton {
                objectName: modelData.name
                text: modelData.text
                Layout.fillWidth: true
                onClicked: {
                    var element = popup.element
                    var sample = modelData.uri
                    popup.choose(function () { popup.uri(element, sample) })
                }
            }
        }
    ]
}
