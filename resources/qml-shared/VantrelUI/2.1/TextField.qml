import QtQuick 2.9
import VantrelUI 2.0 as V20

// Version 2.1: validates by default (so it commits on Return only), accepts an empty result,
// compares strictly before writing, and sizes itself to its placeholder while empty.
V20.TextField {
    readonly property Item placeholder: __placeholder

    __v21: true
    acceptValidator: function(text) { return text }
}
