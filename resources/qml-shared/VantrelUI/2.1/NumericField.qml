import QtQuick 2.9
import VantrelUI 2.0 as V20

// Version 2.1: an empty model value or text shows the placeholder, any negative precision means
// no formatting, and writes compare strictly.
V20.NumericField {
    readonly property Item placeholder: __placeholder

    __v21: true
}
