import QtQuick 2.9
import QtQuick.Templates 2.2 as T
import VantrelUI 2.0

T.Label {
    text: "label"
    color: enabled ? Theme.labelColor : Theme.disabledTint
    font.family: "Arial"
    font.pixelSize: 12
    lineHeightMode: Text.FixedHeight
    lineHeight: 16
    elide: Text.ElideRight
}
