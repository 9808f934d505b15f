.pragma library

// The popup layer of the main page: popup pages shown one at a time, further requests queued,
// each faded in and out; and delayed calls on one shared timer.

var fadeMs = 50
var componentReady = 1 // Component.Ready

var pageFolder = ""
// Makes the components of popup pages; the page's own maker puts them in its context, where
// they see its ids (mainWindow).
var makeComponent = function (url) {
    return Qt.createComponent(url)
}

function load(qml, parent, params) {
    var component = makeComponent(/^[a-z]+:/.test(qml) ? qml : pageFolder + qml)
    return component.status === componentReady ? component.createObject(parent, params) : null
}

var popups = (function () {
    var layer = null
    var ui = null
    // The popup shown now; `up` stays set until its fade-out has ended.
    var current = null
    var up = false
    var queue = []
    var pageClosing = false

    function fade(target, from, to) {
        return Qt.createQmlObject("import QtQuick 2.12; Transition { NumberAnimation { "
                                  + "property: \"opacity\"; from: " + from + "; to: " + to
                                  + "; duration: " + fadeMs + " } }", target)
    }

    function showNext() {
        if (queue.length > 0) {
            var next = queue.shift()
            show(next[0], next[1])
        }
    }

    function onClosed(object) {
        // A popup that says closed twice is let go once.
        if (pageClosing || object !== current)
            return
        current = null
        object.destroy()
        layer.opacity = 0
        delay(fadeMs, function () {
            layer.visible = false
            up = false
            ui.onHidePopup()
            showNext()
        })
    }

    // The page's popup layer, its Ui, the folder that popup pages are named relative to and
    // the page's component maker.
    function attach(popupLayer, userInterface, folderUrl, componentMaker) {
        layer = popupLayer
        ui = userInterface
        pageFolder = folderUrl
        makeComponent = componentMaker
    }

    // The page is going away (application quit): closing popups change nothing any more.
    function detach() {
        pageClosing = true
    }

    function isShown() {
        return up
    }

    function show(qml, params) {
        if (up) {
            queue.push([qml, params])
            return
        }
        var object = load(qml, layer, params || {})
        if (object === null) {
            console.error("Unable to load " + qml)
            showNext()
            return
        }
        current = object
        up = true
        ui.onShowPopup()
        object.closed.connect(function () { onClosed(object) })
        if (object.enter !== undefined) {
            object.enter = fade(object, 0, 1)
            object.exit = fade(object, 1, 0)
        }
        layer.opacity = 1
        layer.visible = true
        object.opacity = 1
        object.visible = true
    }

    // The questions about the edits the popup shown now would lose if the program quit: its
    // `unsavedEdits()`, a list of { title, text }; queued popups hold none yet.
    function unsavedEdits() {
        return current !== null && typeof current.unsavedEdits === "function"
                ? current.unsavedEdits() : []
    }

    // The program quits: the popup shown now lets its unsaved edits go.
    function dropUnsavedEdits() {
        if (current !== null && typeof current.dropUnsavedEdits === "function")
            current.dropUnsavedEdits()
    }

    return { attach: attach, detach: detach, isShown: isShown, show: show,
             unsavedEdits: unsavedEdits, dropUnsavedEdits: dropUnsavedEdits }
})()

var timer = null

// Runs `callback` once, `ms` milliseconds from now.
function delay(ms, callback) {
    if (timer === null)
        timer = load("UtilsTimer.qml", null, {})
    if (timer === null) {
        console.error("failed to make a timer, running the code later")
        Qt.callLater(callback)
        return
    }
    var release = function () {
        timer.triggered.disconnect(callback)
        timer.triggered.disconnect(release)
    }
    timer.interval = ms
    timer.repeat = false
    timer.triggered.connect(callback)
    timer.triggered.connect(release)
    timer.start()
}
