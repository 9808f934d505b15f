// The dieline generator service's client: GET requests to `app.onlineGeneratorUrl` answered
// with JSON. Each page that imports it has its own copy; `stop` drops that page's requests, so
// no reply reaches a page that is gone.

var pending = []
var stopped = false

// The text of a failed request, in the window's language; the HTTP status text is the
// server's own.
function errorText(request) {
    if (request.status === 0)
        return qsTranslate("Generator", "Unknown error. Make sure your Internet connection works fine and try again")
    return qsTranslate("Generator", "Error %1: %2").arg(request.status).arg(request.statusText)
}

// `pairs` ([key, value] each) as a query: every key and value URL-encoded.
function query(pairs) {
    return pairs.map(function (pair) {
        return encodeURIComponent(pair[0]) + "=" + encodeURIComponent(pair[1])
    }).join("&")
}

function address(path) {
    return app.onlineGeneratorUrl.toString() + path
}

// An id as one path segment: it can't reach another path or add a query.
function segment(id) {
    return encodeURIComponent(id)
}

// GETs `url`; `onReply` gets the parsed answer, `onError` the text of a failed one.
function get(url, onReply, onError) {
    var request = new XMLHttpRequest()
    pending.push(request)
    request.onreadystatechange = function () {
        if (request.readyState !== XMLHttpRequest.DONE || stopped)
            return
        pending = pending.filter(function (item) { return item !== request })
        if (request.status !== 200)
            onError(errorText(request))
        else if (request.response === null || request.response === undefined)
            onError(qsTranslate("Generator", "Error 200: the reply is not JSON"))
        else
            onReply(request.response)
    }
    request.open("GET", url)
    request.responseType = "json"
    request.send()
}

// Every later reply is ignored and the open requests are aborted.
function stop() {
    stopped = true
    var open = pending
    pending = []
    open.forEach(function (request) { request.abort() })
}

// The dielines offered: an array of { id, name, collection, ... }.
function list(onList, onError) {
    get(address("/dielines"), function (reply) {
        if (Array.isArray(reply))
            onList(reply)
        else
            onError(qsTranslate("Generator", "Error 200: the reply is not a list"))
    }, onError)
}

// The variables of dieline `id`: an array of { type, name, value, ... }.
function variables(id, onVariables, onError) {
    get(address("/dielines/" + segment(id) + "/vars2"), function (reply) {
        if (Array.isArray(reply))
            onVariables(reply)
        else
            onError(qsTranslate("Generator", "Error 200: the reply is not a list"))
    }, onError)
}

// A preview of dieline `id` drawn with the parameter `pairs`: `onPreview` gets
// { preview: Base64 PNG, errors: [texts] }; a failure comes as a reply without a preview.
function preview(id, pairs, onPreview) {
    get(address("/dielines/" + segment(id) + "/preview4?" + query(pairs)), onPreview,
        function (text) { onPreview({ "preview": "", "errors": [text] }) })
}

function thumbnailUrl(id) {
    return address("/thumbnails/" + segment(id) + ".png")
}
