import QtQuick 2.12
import QtQuick.Controls 2.12
import VantrelUI 2.1
import ".."

// Renders the scene into an image: pick a renderer, set its options, watch it render. Owns the
// renderer it makes.
Popup {
    id: renderPopup
    objectName: "renderingPopup"

    property var app
    // The renderer made by app.rendering.make, or undefined.
    property var renderer

    function selectRenderer(idx) {
        if (idx < 0 || idx >= app.rendering.renderers.length) {
            console.error("invalid renderer index: %1".arg(idx))
            return
        }
        if (renderer) {
            console.error("renderer is already created")
            return
        }
        renderer = app.rendering.make(idx)
        console.log("renderer created: %1".arg(renderer))
        var params = app.model.metadata.rendering
        renderer.width = params.width > 0 ? params.width : 800
        renderer.height = params.height > 0 ? params.height : Math.round(800 / mainWindow.previewAspect())
        renderer.passes = params.passes
        renderer.transparent = params.transparentBackground
        renderer.clipboard = params.saveToClipboard
        renderer.file = params.saveToFile
        renderer.output = params.fileName
        pages.push(optionsPage)
    }

    function startRendering() {
        if (!renderer) {
            console.error("renderer is not defined, cannot start it")
            return
        }
        var params = app.model.metadata.rendering
        params.width = renderer.width
        params.height = renderer.height
        params.passes = renderer.passes
        params.transparentBackground = renderer.transparent
        params.saveToClipboard = renderer.clipboard
        params.saveToFile = renderer.file
        params.fileName = renderer.output
        pages.push(progressPage, { renderer: renderer })
    }

    function cancel() {
        close()
    }

    readonly property var __page: pages.currentItem

    // The popup and its title above it stay inside the window down to its smallest size.
    readonly property int titleRoom: 36

    width: Math.min(700, parent.width - 32)
    height: Math.min(400, parent.height - titleRoom - 16)
    x: (parent.width - width) / 2
    y: Math.max(titleRoom, (parent.height - height) / 2)
    padding: 0
    margins: 0
    modal: true
    focus: true
    closePolicy: __page && __page.closePolicy !== undefined ? __page.closePolicy
                                                          : Popup.CloseOnEscape | Popup.CloseOnPressOutside

    background: Rectangle {
        color: "white"
        radius: 8
    }

    PopupTitle {
        objectName: "renderingTitle"
        x: 0
        y: -35
        text: renderPopup.__page && renderPopup.__page.title !== undefined ? renderPopup.__page.title
                                                              : qsTranslate("Rendering", "Render Scene")
    }

    StackView {
        id: pages
        objectName: "renderingPages"
        anchors.fill: parent
        anchors.margins: 8
        clip: true
        initialItem: RendererSelector {
            popup: renderPopup
        }

        pushEnter: Transition {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: 200
            }
        }
        pushExit: Transition {
            NumberAnimation {
                property: "opacity"
                from: 1
                to: 0
                duration: 200
            }
        }
        popEnter: Transition {
            NumberAnimation {
                property: "opacity"
                from: 0
                to: 1
                duration: 200
            }
        }
        popExit: Transition {
            NumberAnimation {
                property: "opacity"
                from: 1
                to: 0
                duration: 200
            }
        }
    }

    Component {
        id: optionsPage
        RenderingOptions {
            popup: renderPopup
            renderer: renderPopup.renderer
        }
    }

    Component {
        id: progressPage
        RenderingProgress {
            popup: renderPopup
        }
    }

    Component.onCompleted: console.log("renderers: %1".arg(app.rendering.renderers))
    Component.onDestruction: {
        if (renderer)
            renderer.destroy()
    }
}
