import QtQuick 2.9
import VantrelUI 2.1
import Quorvel 1.0

// The dieline panel under the scene list: the selected creases or anchor, the fold's problems,
// or a hint.
Item {
    id: properties
    objectName: "dielineProperties"

    // The editor's presenter (app::editor::Presenter), or undefined.
    property var presenter
    // The selected element.
    property var element

    readonly property int selectedElement: presenter ? presenter.selectedElement : 0
    readonly property var problems: presenter ? presenter.problems : []

    Label {
        objectName: "dielineHint"
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
        visible: !!properties.presenter && properties.problems.length === 0
                 && properties.selectedElement === 0
        text: properties.element && properties.element.status === Model.Processing
              ? qsTranslate("Editor", "Processing the dieline...")
              : qsTranslate("Editor", "Click dieline elements to configure")
    }

    Loader {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        active: properties.selectedElement === 1
        sourceComponent: CreaseLine {
            source: properties.presenter
        }
    }

    Loader {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        active: properties.selectedElement === 2
        sourceComponent: Anchor {
            source: properties.presenter
        }
    }

    Loader {
        anchors.fill: parent
        active: properties.selectedElement === 0 && properties.problems.length > 0
        sourceComponent: ProblemsList {
            presenter: properties.presenter
        }
    }
}
