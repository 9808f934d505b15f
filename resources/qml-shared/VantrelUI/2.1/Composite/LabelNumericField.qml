import QtQuick 2.9
import VantrelUI.Composite 2.0 as C20

// Version 2.1: a placeholder, sized to it while empty, and a click on the title focuses the field.
C20.LabelNumericField {
    property string placeholderText: ""

    __v21: true
    __placeholderText: placeholderText
}
