import QtQuick 2.12
import QtQuick.Layouts 1.3
import VantrelUI 2.1
import "utils.js" as Utils

// The file panel: new, open and save projects, recent projects, a few links. It also answers
// the main menu's file commands and the Help menu's guide and About.
Rectangle {
    id: panel
    objectName: "quorvelPanel"

    readonly property string tutorialsUrl: "https://www.quillbarrow.com/quorvel/tutorials/"
    readonly property string websiteUrl: "https://www.quillbarrow.com/quorvel/"

    function openTutorials() {
        Ui.openUrl(panel.tutorialsUrl,
                   qsTranslate("Main Window", "The tutorials page could not be opened. Its address:"))
    }

    function saveAs() {
        var name = app.askForProjectSavingName()
        if (name !== "")
            app.saveFile(name)
    }

    function save() {
        if (app.filename !== "")
            app.saveFile(app.filename)
        else
            saveAs()
    }

    function open() {
        if (!app.ensureSaved())
            return
        var name = app.askForProjectLoadingName()
        if (name !== "")
            app.openFile(name)
    }

    function openRecent(path) {
        if (app.ensureSaved())
            app.openFile(path)
    }

    function newProject() {
        if (app.ensureSaved())
            app.newFile()
    }

    function showOpenPopup() {
        openFilePopup.recent = app.mru()
        openFilePopup.open()
    }

    width: 224
    color: "white"

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 16
        anchors.bottomMargin: 16
        spacing: 0

        Title {
            objectName: "quorvelPanelTitle"
            text: "Quorvel"
            Layout.margins: 8
            Layout.bottomMargin: 16
            Layout.fillWidth: true
        }

        QuorvelPanelCustomButton {
            objectName: "newButton"
            text: qsTranslate("Left Panel", "New")
            Layout.fillWidth: true
            onClicked: app.menuFileNew()
        }

        QuorvelPanelCustomButton {
            objectName: "openButton"
            text: qsTranslate("Left Panel", "Open")
            Layout.fillWidth: true
            onClicked: panel.showOpenPopup()
        }

        QuorvelPanelCustomButton {
            objectName: "saveButton"
            text: qsTranslate("Left Panel", "Save")
            Layout.fillWidth: true
            onClicked: app.menuFileSave()
        }

        Item {
            Layout.fillHeight: true
        }

        QuorvelPanelCustomButton {
            objectName: "tutorialsButton"
            text: qsTranslate("Left Panel", "Tutorials")
            link: true
            Layout.fillWidth: true
            onClicked: panel.openTutorials()
        }

        QuorvelPanelCustomButton {
            objectName: "illustratorButton"
            text: qsTranslate("Left Panel", "Connect to Illustrator")
            Layout.fillWidth: true
            onClicked: app.menuFilePluginsInstaller()
        }

        QuorvelPanelCustomButton {
            objectName: "aboutButton"
            text: qsTranslate("Left Panel", "About")
            Layout.fillWidth: true
            onClicked: app.menuHelpAbout()
        }

        Label {
            objectName: "versionLabel"
            text: qsTranslate("Left Panel", "Version %1").arg(app.about.version)
            color: Theme.textCaption
            Layout.leftMargin: 9
            Layout.topMargin: 16
            Layout.fillWidth: true
        }
    }

    QuorvelPanelOpenFile {
        id: openFilePopup
        objectName: "openFilePopup"
        onBrowse: app.menuFileOpen()
        onOpenRecent: Qt.callLater(panel.openRecent, path)
    }

    // Menu commands run once the menu has closed.
    Connections {
        target: app

        function onMenuFileNew() {
            Qt.callLater(panel.newProject)
        }

        function onMenuFileOpen() {
            Qt.callLater(panel.open)
        }

        function onMenuFileMRU(path) {
            Qt.callLater(panel.openRecent, path)
        }

        function onMenuFileSave() {
            Qt.callLater(panel.save)
        }

        function onMenuFileSaveAs() {
            Qt.callLater(panel.saveAs)
        }

        function onMenuFileSettings() {
            Utils.popups.show("SettingsPopup/SettingsPopup.qml", {})
        }

        function onMenuFilePluginsInstaller() {
            Utils.popups.show("PluginsInstaller/PluginsInstaller.qml", { app: app })
        }

        function onMenuFileSideImagesFolder() {
            Ui.openUrl(app.sideImagesFolderUrl,
                       qsTranslate("Main Window", "The side images folder could not be opened. Its path:"))
        }

        function onMenuHelpTutorials() {
            panel.openTutorials()
        }

        function onMenuHelpWebsite() {
            Ui.openUrl(panel.websiteUrl,
                       qsTranslate("Main Window", "The website could not be opened. Its address:"))
        }

        function onMenuHelpOpenSystemFolder() {
            Ui.openUrl(app.systemFolderUrl,
                       qsTranslate("Main Window", "The system folder could not be opened. Its path:"))
        }

        function onMenuHelpLanguageEditTranslations() {
            Utils.popups.show(app.translationEditorUrl, { presenter: app.makeTranslationsPresenter() })
        }

        function onMenuHelpQuickStartGuide() {
            Utils.popups.show("QuickStartGuide/QuickStartGuidePopup.qml", { app: app })
        }

        function onMenuHelpAbout() {
            Utils.popups.show("AboutPopup.qml", {})
        }
    }
}
