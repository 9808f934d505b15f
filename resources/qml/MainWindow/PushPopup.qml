import QtQuick 2.12
import Quorvel 1.0

// Where to send the element's dieline: the last target, a connected application, a file
// package, an EPS or a JSON file.
DielinePopup {
    objectName: "pushPopup"

    signal eps(var element)

    direction: Dielines.Push
    bottomGap: 55
    title: qsTranslate("Dielines", "Select Target")
    lastUsedText: qsTranslate("Dielines", "Last used target")
    othersText: qsTranslate("Dielines", "Other targets")
    others: [
        { name: "filePackageButton", text: qsTranslate("Dielines", "File Package"), emits: "file" },
        { name: "epsFileButton", text: qsTranslate("Dielines", "EPS file"), emits: "eps" },
        { name: "jsonFileButton", text: qsTranslate("Dielines", "JSON file"), emits: "json" }
    ]
}
