import QtQuick 2.9
import QtQuick.Templates 2.2 as T
import VantrelUI 2.0

T.Label {
    text: "title"
    color: Theme.titleColor
    font.family: Theme.availableFontName(["Segoe UI", "Gill Sans", "Arial", "Helvetica", "Verdana"])
    font.pixelSize: 20
    font.weight: Font.DemiBold
    elide: Text.ElideRight
}
