import QtQuick 2.9
import VantrelUI.Composite 2.0 as C20

// Version 2.1: a placeholder, a click on the title focuses the field, and with `live` false the
// model is written only when the slider is released.
C20.SliderNumericField {
    property bool live: true
    property string placeholderText: ""

    __v21: true
    __live: live
    __placeholderText: placeholderText
}
