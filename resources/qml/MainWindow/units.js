.pragma library

// How lengths held in points are shown, by the value of the "Units" setting: the unit's text,
// its precision and step, and how many points make one unit. Any other value shows points.
var table = {
    "points": { name: "pt", precision: 2, step: 1, pointsPerUnit: 1 },
    "mm": { name: "mm", precision: 2, step: 1, pointsPerUnit: 2.83465 },
    "cm": { name: "cm", precision: 3, step: 0.1, pointsPerUnit: 28.3465 },
    "inches": { name: "in", precision: 3, step: 0.1, pointsPerUnit: 72 }
}

function of(setting) {
    var key = String(setting)
    return table.hasOwnProperty(key) ? table[key] : table["points"]
}
