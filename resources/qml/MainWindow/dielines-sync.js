.import VantrelUI 2.1 as VantrelUI
.import Quorvel 1.0 as Quorvel

// Pulls and pushes of dielines as the user starts them: a choice becomes a dieline identifier
// (a URL whose prefix names the provider), a file or folder is asked for when needed, the
// operation gets its description and goes to the dieline manager (app.dielines), and once it
// is done the element remembers the identifier or the error is reported. Each page that
// imports this script has its own last folder and files.

// The package folder sent to or received from last, and the file per extension ("json",
// "eps") chosen last.
var lastFolder = ""
var lastFiles = {}

// Percent-decoded text; text that is not valid percent-encoding (an identifier written
// before identifiers were encoded, say) is kept as it is.
function decoded(text) {
    try {
        return decodeURIComponent(text)
    } catch (error) {
        return text
    }
}

// The identifier of a local file or folder: the prefix (ending in "///"), then the path with
// each segment percent-encoded, so that "#", "?", "%", blanks and any other character stay
// part of the name when the dieline manager reads it back.
function pathToId(prefix, path) {
    var segments = String(path).replace(/\\/g, "/").replace(/^\/+/, "").split("/")
    return prefix + segments.map(function (segment) {
        // A drive letter's colon needs no escape.
        return encodeURIComponent(segment).replace(/%3A/g, ":")
    }).join("/")
}

// The last path component of an identifier (after the last slash or backslash), decoded.
function lastComponent(text) {
    return decoded(text.substring(Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\")) + 1))
}

function startsWith(text, prefix) {
    return text.substring(0, prefix.length) === prefix
}

// The display name of an identifier (a URL or its text).
function friendlyName(uri) {
    var text = uri === undefined || uri === null ? "" : String(uri)
    if (text === "")
        return qsTranslate("Dielines", "Unknown")
    if (startsWith(text, "generator:///"))
        return qsTranslate("Dielines", "Online Generator")
    if (startsWith(text, "eps:///"))
        return qsTranslate("Dielines", "%1 (EPS file)").arg(lastComponent(text))
    if (startsWith(text, "json:///") || startsWith(text, "qrcjson:///"))
        return qsTranslate("Dielines", "%1 (JSON file)").arg(lastComponent(text))
    if (startsWith(text, "file:///") || startsWith(text, "qrc:///"))
        return qsTranslate("Dielines", "%1 (File Package)").arg(lastComponent(text))
    if (startsWith(text, "illustrator:///")) {
        var connections = app.dielines.providerConnections(Quorvel.Dielines.Illustrator,
                                                           Quorvel.Dielines.Pull)
        for (var i = 0; i < connections.length; ++i) {
            if (String(connections[i].uri) === text)
                return connections[i].name
        }
    }
    return qsTranslate("Dielines", "Unknown: %1").arg(text)
}

function hasLastUri(element) {
    return !!element && element.meta.lastUri !== ""
}

function lastUri(element) {
    return element ? element.meta.lastUri : ""
}

// EPS files are written, never read: a dieline last sent to one has no source to pull again.
function canPullFrom(uri) {
    return !startsWith(String(uri), "eps:")
}

function hasSavedGeneratorUri(element) {
    return !!element && startsWith(element.savedUri, "generator://")
}

// The parameters of the element's last generated dieline, decoded: key to value.
function savedGeneratorUriToMap(element) {
    var map = {}
    if (!hasSavedGeneratorUri(element))
        return map
    var text = element.savedUri
    var query = text.indexOf("?")
    if (query < 0)
        return map
    text.substring(query + 1).split("&").forEach(function (item) {
        var parts = item.split("=")
        if (parts.length === 2)
            map[decoded(parts[0])] = decoded(parts[1])
    })
    return map
}

// Generated and built-in dielines are not offered again as the last source.
function rememberedSource(uri) {
    return startsWith(uri, "generator:/") || startsWith(uri, "qrc:/") || startsWith(uri, "qrcjson:/")
            ? "" : uri
}

// On failure the element forgets its last identifier and the error is shown; on success
// `succeeded` runs with the element. A transfer the user cancelled changes nothing and needs no
// word.
function whenDone(operation, succeeded) {
    operation.done.connect(function () {
        var element = operation.element
        if (operation.canceled)
            return
        if (!operation.result.ok) {
            if (element)
                element.meta.lastUri = ""
            app.reportError(operation.result)
            return
        }
        if (element)
            succeeded(element)
    })
}

function pullFromUri(operation, uri) {
    var text = String(uri)
    var element = operation.element
    if (element) {
        operation.created = false
        operation.description = qsTranslate("Dielines", "Updating %1 with a dieline from %2")
                .arg(element.name).arg(friendlyName(text))
    } else {
        operation.created = true
        operation.description = qsTranslate("Dielines", "Getting dieline from %1")
                .arg(friendlyName(text))
    }
    whenDone(operation, function (target) {
        target.savedUri = text
        target.meta.lastUri = rememberedSource(text)
    })
    app.dielines.pull(operation, text)
}

// The folder that holds `path` ("" for ""): the path up to its last separator.
function parentFolder(path) {
    var text = String(path).replace(/[\\/]+$/, "")
    var end = Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\"))
    return end < 0 ? "" : end === 0 ? text.substring(0, 1) : text.substring(0, end)
}

// The folder the user picks, starting at `offered`, as a path ("" when cancelled, which cancels
// the operation).
function askFolderPath(operation, offered) {
    operation.description = qsTranslate("Dielines", "Requesting folder...")
    var folder = VantrelUI.Ui.openFolderDialog(qsTranslate("Dielines", "Select Package Folder"),
                                               offered)
    if (folder === "") {
        operation.cancel()
        return ""
    }
    return folder
}

// The package the user picks, starting at the last one, from where it is read back, as an
// identifier ("" when cancelled).
function askPackage(operation) {
    var folder = askFolderPath(operation, lastFolder)
    if (folder === "")
        return ""
    lastFolder = folder
    return pathToId("file:///", folder)
}

// The file of `type` the user picks to read or write ("" when cancelled, which cancels the
// operation).
function askFile(operation, type, ext, forSaving) {
    operation.description = qsTranslate("Dielines", "Requesting %1 name...").arg(type)
    var title = qsTranslate("Dielines", "Select %1").arg(type)
    var current = lastFiles[ext] || ""
    var filters = [[type, ext]]
    var file = forSaving ? VantrelUI.Ui.saveFileDialog(title, current, filters)
                         : VantrelUI.Ui.openFileDialog(title, current, filters)
    if (file === "") {
        operation.cancel()
        return ""
    }
    lastFiles[ext] = file
    return pathToId(ext + ":///", file)
}

function pullFromFilePackage(operation) {
    var uri = askPackage(operation)
    if (uri !== "")
        pullFromUri(operation, uri)
}

function pullFromFile(operation, type, ext) {
    var uri = askFile(operation, type, ext, false)
    if (uri !== "")
        pullFromUri(operation, uri)
}

// A push needs an element; without one the operation ends at once, so it does not stay
// listed as running.
function canPush(operation) {
    if (operation.element)
        return true
    console.error("Scene element must be selected in order to push something")
    operation.cancel()
    return false
}

// The path of a local file package's identifier, decoded; "" for other identifiers.
function packagePath(uri) {
    if (!startsWith(uri, "file:///"))
        return ""
    var path = uri.substring("file:///".length).split("/").map(decoded).join("/")
    // A drive letter starts a Windows path; anything else is absolute from the root.
    return /^[A-Za-z]:/.test(path) ? path : "/" + path
}

function pushToUri(operation, uri) {
    if (!canPush(operation))
        return
    var text = String(uri)
    var name = operation.element.name
    operation.created = false
    operation.description = qsTranslate("Dielines", "Sending dieline %1 to %2")
            .arg(name).arg(friendlyName(text))
    whenDone(operation, function (target) {
        target.meta.lastUri = text
        // Files written on disk are said, with where they are.
        var folder = packagePath(text)
        if (folder !== "")
            VantrelUI.Ui.showInfoMessage(qsTranslate("Dielines", "File package written"),
                                         qsTranslate("Dielines", "Dieline %1 was written to the folder %2")
                                         .arg(name).arg(VantrelUI.Ui.quotedPath(folder)), null)
    })
    app.dielines.push(operation, text)
}

// The package goes into a new folder named after the dieline inside the chosen one, so that
// it replaces none of the files there, an earlier package included. The dialog starts at the
// folder that holds the last package, never inside it: accepted as offered, the next package
// goes beside the last one. A pull's dialog starts at the package, from where it is read back.
function pushToFilePackage(operation) {
    if (!canPush(operation))
        return
    var parent = askFolderPath(operation, parentFolder(lastFolder))
    if (parent === "")
        return
    var chosen = app.dielines.newPackageFolder(parent, operation.element.name)
    // A folder whose names the system will not tell (one that may not be searched): nothing
    // is pushed, and the box says why.
    if (chosen.error) {
        operation.cancel()
        VantrelUI.Ui.showErrorMessage(qsTranslate("File Package", "Failed to save file package"),
                                      chosen.error, null)
        return
    }
    lastFolder = chosen.path
    pushToUri(operation, pathToId("file:///", chosen.path))
}

function pushToFile(operation, type, ext) {
    if (!canPush(operation))
        return
    var uri = askFile(operation, type, ext, true)
    if (uri !== "")
        pushToUri(operation, uri)
}

var api = {
    friendlyName: friendlyName,
    hasLastUri: hasLastUri,
    lastUri: lastUri,
    canPullFrom: canPullFrom,
    hasSavedGeneratorUri: hasSavedGeneratorUri,
    savedGeneratorUriToMap: savedGeneratorUriToMap,
    pullFromUri: pullFromUri,
    pullFromFilePackage: pullFromFilePackage,
    pullFromFile: pullFromFile,
    pushToUri: pushToUri,
    pushToFilePackage: pushToFilePackage,
    pushToFile: pushToFile
}
