import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1
import "client.js" as Client
import "../dielines-sync.js" as Sync

// The service's dielines in groups, the favourites first; a selected one goes on to its
// options.
Item {
    id: page
    objectName: "dielineSelector"

    // The generator popup.
    property var generator
    readonly property string title: qsTranslate("Generator", "Select Dieline")
    property bool loading: true
    // The selected dieline ({ id, name, collection }), or null.
    property var selection: null

    function favoriteIds() {
        return String(app.settings.get("FavoriteDielines", "")).split(";").filter(function (id) {
            return id !== ""
        })
    }

    function entry(dieline, favorite) {
        return { dielineId: String(dieline.id), name: String(dieline.name),
                 collection: String(dieline.collection), selected: false, favorite: favorite }
    }

    // Builds the groups: "Favorites", then one per collection in the order of first appearance.
    function showDielines(dielines) {
        var favorites = favoriteIds()
        var built = [{ title: qsTranslate("Generator", "Favorites"), entries: [] }]
        var byCollection = {}
        dielines.forEach(function (dieline) {
            var favorite = favorites.indexOf(String(dieline.id)) >= 0
            var collection = String(dieline.collection)
            if (!byCollection.hasOwnProperty(collection)) {
                byCollection[collection] = built.length
                built.push({ title: collection, entries: [] })
            }
            built[byCollection[collection]].entries.push(entry(dieline, favorite))
            if (favorite)
                built[0].entries.push(entry(dieline, true))
        })
        built.forEach(function (group) { groups.append(group) })
        loading = false
        if (generator.autoSelect)
            openSaved(dielines)
    }

    // The options of the element's saved dieline, when it is listed.
    function openSaved(dielines) {
        var saved = Sync.api.savedGeneratorUriToMap(generator.element)
        if (saved.id === undefined)
            return
        for (var i = 0; i < dielines.length; ++i) {
            if (String(dielines[i].id) === saved.id) {
                selection = { id: saved.id, name: String(dielines[i].name),
                              collection: String(dielines[i].collection) }
                next()
                return
            }
        }
    }

    function entriesOf(group) {
        return groups.get(group).entries
    }

    function select(group, index) {
        for (var g = 0; g < groups.count; ++g) {
            var entries = entriesOf(g)
            for (var i = 0; i < entries.count; ++i) {
                if (entries.get(i).selected)
                    entries.setProperty(i, "selected", false)
            }
        }
        entriesOf(group).setProperty(index, "selected", true)
        selection = entriesOf(group).get(index)
        selection = { id: selection.dielineId, name: selection.name,
                      collection: selection.collection }
        nextButton.forceActiveFocus()
    }

    function toggleFavorite(group, index) {
        var entries = entriesOf(group)
        var flipped = entries.get(index)
        var id = flipped.dielineId
        var favorite = !flipped.favorite
        var favorites = entriesOf(0)
        // The list as it is stored; the lists change once the settings have kept it.
        var ids = []
        for (var f = 0; f < favorites.count; ++f) {
            if (favorites.get(f).dielineId !== id)
                ids.push(favorites.get(f).dielineId)
        }
        if (favorite)
            ids.push(id)
        if (!app.settings.set("FavoriteDielines", ids.join(";")))
            return
        entries.setProperty(index, "favorite", favorite)
        var copy = { dielineId: id, name: flipped.name, collection: flipped.collection,
                     selected: false, favorite: true }
        for (var i = favorites.count - 1; i >= 0; --i) {
            if (favorites.get(i).dielineId === id)
                favorites.remove(i)
        }
        if (favorite) {
            favorites.append(copy)
        } else {
            unmarkFirst(id)
        }
    }

    // The first entry of `id` outside "Favorites" is no favourite any more.
    function unmarkFirst(id) {
        for (var g = 1; g < groups.count; ++g) {
            var entries = entriesOf(g)
            for (var i = 0; i < entries.count; ++i) {
                if (entries.get(i).dielineId === id) {
                    entries.setProperty(i, "favorite", false)
                    return
                }
            }
        }
    }

    function next() {
        if (selection)
            page.StackView.view.push(Qt.resolvedUrl("DielineOptions.qml"),
                                     { generator: generator, dieline: selection })
    }

    function fail(text) {
        page.StackView.view.push(Qt.resolvedUrl("DielineError.qml"),
                                 { generator: generator, error: text })
    }

    Component.onCompleted: Client.list(showDielines, fail)
    Component.onDestruction: Client.stop()

    ListModel {
        id: groups
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Label {
                objectName: "loadingDielines"
                anchors.centerIn: parent
                visible: page.loading
                text: qsTranslate("Generator", "Loading dielines...")
            }

            ScrollView {
                objectName: "dielinesView"
                anchors.fill: parent
                clip: true
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

                Column {
                    width: page.width

                    Repeater {
                        model: groups

                        Column {
                            id: group
                            objectName: "group" + index
                            property int groupIndex: index
                            width: parent.width
                            visible: entries.count > 0
                            bottomPadding: 32

                            Title {
                                objectName: "groupTitle"
                                leftPadding: 10
                                bottomPadding: 16
                                textFormat: Text.PlainText
                                text: title
                            }

                            Flow {
                                width: parent.width

                                Repeater {
                                    model: entries

                                    Item {
                                        width: 140
                                        height: 150

                                        DielineSelectorItem {
                                            objectName: "dieline-" + group.groupIndex + "-" + index
                                            width: parent.width - 20
                                            height: parent.height - 20
                                            name: model.name
                                            thumbnail: Client.thumbnailUrl(dielineId)
                                            selected: model.selected
                                            favorite: model.favorite
                                            onClicked: page.select(group.groupIndex, index)
                                            onDoubleClicked: {
                                                page.select(group.groupIndex, index)
                                                page.next()
                                            }
                                            onFavoriteClicked: page.toggleFavorite(group.groupIndex, index)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Button {
                objectName: "cancelButton"
                text: qsTranslate("Generator", "Cancel")
                onClicked: page.generator.close()
            }

            Button {
                objectName: "backButton"
                enabled: false
                text: qsTranslate("Generator", "Back")
            }

            Button {
                id: nextButton
                objectName: "nextButton"
                enabled: page.selection !== null
                text: qsTranslate("Generator", "Next")
                onClicked: page.next()
            }
        }
    }
}
