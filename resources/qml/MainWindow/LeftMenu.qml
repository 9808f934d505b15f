import QtQuick 2.12
import VantrelUI 2.1

// The column of panel icons at the window's left edge. `currentIndex` is the panel shown, -1
// for none; it survives restarts as the setting "LastLeftPanel".
Rectangle {
    id: leftMenu
    objectName: "leftMenu"

    property int currentIndex: storedIndex()
    property int lastIndex: -1

    function storedIndex() {
        var index = parseInt(app.settings.get("LastLeftPanel", 0))
        return isNaN(index) ? 0 : index
    }

    function save() {
        app.settings.remember("LastLeftPanel", currentIndex)
    }

    // Hides the panel, or shows the one hidden last (the first one when none was).
    function toggle() {
        if (currentIndex >= 0) {
            lastIndex = currentIndex
            currentIndex = -1
        } else {
            currentIndex = lastIndex >= 0 ? lastIndex : 0
        }
        save()
    }

    function select(i) {
        if (currentIndex === i)
            return
        currentIndex = i
        save()
    }

    function handleClicked(i) {
        if (currentIndex === i)
            toggle()
        else
            select(i)
    }

    width: 48
    color: Theme.menuBack

    Column {
        width: parent.width

        Repeater {
            model: ["quorvel", "scene", "dieline", "camera", "export"]

            LeftMenuItem {
                objectName: "leftMenuItem" + index
                image: modelData
                active: leftMenu.currentIndex === index
                onClicked: leftMenu.handleClicked(index)
            }
        }
    }

    LeftMenuItem {
        objectName: "leftMenuSettings"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 4
        image: "settings"
        onClicked: app.menuFileSettings()
    }
}
