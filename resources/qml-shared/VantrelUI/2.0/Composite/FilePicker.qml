import QtQuick 2.9
import QtQuick.Templates 2.2 as T
import VantrelUI 2.0

// Picks one of `files` by its bare name, with the full path as tool-tip; a browse button opens
// the file dialog, and one dropped file of a listed extension is taken too. Only a file of
// `files` becomes current.
Item {
    id: control

    property alias title: label.text
    property alias currentIndex: combo.currentIndex
    readonly property alias currentText: combo.currentText
    property alias editable: combo.editable
    property var files: []
    readonly property string currentFile: priv.currentFile
    property var formattedNameFilters: []
    readonly property var extensionFilters: {
        var extensions = []
        for (var i = 0; i < formattedNameFilters.length; ++i) {
            for (var j = 1; j < formattedNameFilters[i].length; ++j) {
                if (extensions.indexOf(formattedNameFilters[i][j]) < 0)
                    extensions.push(formattedNameFilters[i][j])
            }
        }
        return extensions
    }
    property var syncSource
    property string syncProperty: ""
    readonly property var syncValue: priv.bound ? syncSource[syncProperty] : undefined
    property real horizontalSpacing: 4
    property real verticalSpacing: 8
    readonly property alias label: label
    readonly property alias comboBox: combo

    signal fileAccepted(string file)
    signal ignored(string file)

    function switchToFile(file) {
        if (!priv.switchTo(file))
            ignored(file)
    }

    implicitWidth: Math.max(label.implicitWidth, combo.implicitWidth + combo.implicitHeight + horizontalSpacing)
    implicitHeight: combo.y + combo.height

    QtObject {
        id: priv
        readonly property bool bound: control.syncSource !== undefined && control.syncSource !== null
                                      && control.syncProperty !== ""
        property string currentFile: ""
        property bool indexSuspended: false
        property bool indexChangePending: false

        function nameOf(path) {
            var slashed = String(path).replace(/\\/g, "/")
            return slashed.substring(slashed.lastIndexOf("/") + 1)
        }
        function resume() {
            indexSuspended = false
        }
        function setIndex(index) {
            indexSuspended = true
            combo.currentIndex = index
            Qt.callLater(resume)
        }
        function switchTo(file) {
            var index = control.files ? control.files.indexOf(file) : -1
            setIndex(index)
            if (index < 0) {
                currentFile = ""
                return false
            }
            currentFile = file
            if (bound && control.syncSource[control.syncProperty] !== file)
                control.syncSource[control.syncProperty] = file
            return true
        }
        function take(file) {
            control.fileAccepted(file)
            switchTo(file)
        }
        function indexChanged() {
            if (!indexChangePending)
                return
            indexChangePending = false
            take(combo.currentIndex >= 0 ? control.files[combo.currentIndex] : "")
        }
        function accepts(drag) {
            if (!drag.hasUrls || drag.urls.length !== 1)
                return false
            var name = String(drag.urls[0])
            var dot = name.lastIndexOf(".")
            if (dot < 0)
                return false
            var extension = name.substring(dot + 1).toLowerCase()
            for (var i = 0; i < control.extensionFilters.length; ++i) {
                if (String(control.extensionFilters[i]).toLowerCase() === extension)
                    return true
            }
            return false
        }
        function localPath(url) {
            var text = String(url)
            if (text.indexOf("file::") === 0)
                return text.substring(5)
            if (Qt.platform.os === "windows") {
                if (text.indexOf("file:///") === 0)
                    text = text.substring(8)
                return decodeURIComponent(text).replace(/\//g, "\\")
            }
            if (text.indexOf("file://") === 0)
                text = text.substring(7)
            return decodeURIComponent(text)
        }
    }

    onFilesChanged: {
        priv.indexSuspended = true
        var names = []
        for (var i = 0; i < files.length; ++i)
            names.push(priv.nameOf(files[i]))
        combo.model = names
        combo.toolTipModel = files.slice()
        Qt.callLater(priv.resume)
        priv.switchTo(priv.bound ? syncValue : priv.currentFile)
    }
    onFileAccepted: {
        if (priv.bound && syncSource[syncProperty] !== file)
            syncSource[syncProperty] = file
    }
    onSyncValueChanged: {
        if (priv.bound && syncValue !== priv.currentFile)
            priv.switchTo(syncValue ? syncValue : "")
    }

    Label {
        id: label
        text: ""
        width: control.width
    }
    ComboBox {
        id: combo
        y: label.height + control.verticalSpacing
        width: Math.max(control.width - height - control.horizontalSpacing, 2 * height)
        toolTipElideMode: Text.ElideLeft
        onActivated: {
            priv.indexChangePending = false
            priv.take(control.files[index])
        }
        onCurrentIndexChanged: {
            if (priv.indexSuspended)
                return
            // A row chosen by the user also reports `activated` right after this.
            priv.indexChangePending = true
            Qt.callLater(priv.indexChanged)
        }
        onAccepted: {
            var text = editText
            for (var i = 0; i < control.files.length; ++i) {
                if (priv.nameOf(control.files[i]) === text) {
                    text = control.files[i]
                    break
                }
            }
            priv.take(text)
        }

        DropArea {
            anchors.fill: parent
            onEntered: drag.accepted = priv.accepts(drag)
            onDropped: {
                if (!priv.accepts(drop))
                    return
                drop.acceptProposedAction()
                priv.take(priv.localPath(drop.urls[0]))
            }
        }
    }
    T.Button {
        id: browse
        anchors.left: combo.right
        anchors.leftMargin: control.horizontalSpacing
        y: combo.y
        width: combo.height
        height: combo.height
        padding: 0
        contentItem: Image {
            source: control.enabled ? "../resources/filepicker-browse-enabled.png"
                                    : "../resources/filepicker-browse-disabled.png"
            fillMode: Image.Pad
        }
        background: Rectangle {
            radius: 4
            color: !control.enabled ? Theme.comboBoxBackDisabled
                 : browse.pressed ? Theme.comboBoxBackPressed : Theme.comboBoxBack
        }
        onClicked: {
            var file = Ui.openFileDialog(control.title, priv.currentFile, control.formattedNameFilters)
            if (file !== "")
                priv.take(file)
        }
    }
}
