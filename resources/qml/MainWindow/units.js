.pragma library

// How lengths held in points are shown, by the value of the "Units" setting: the unit's text,
// its precision and step, and how many points make one unit. Any other value shows points, as
// the program's value providers do. The short names are translated in the context "Units",
// where the program's code finds them too.
var table = {
    "points": { name: QT_TRANSLATE_NOOP("Units", "pt"), precision: 2, step: 1, pointsPerUnit: 1 },
    "mm": { name: QT_TRANSLATE_NOOP("Units", "mm"), precision: 2, step: 1, pointsPerUnit: 2.83465 },
    "cm": { name: QT_TRANSLATE_NOOP("Units", "cm"), precision: 3, step: 0.1, pointsPerUnit: 28.3465 },
    "inches": { name: QT_TRANSLATE_NOOP("Units", "in"), precision: 3, step: 0.1, pointsPerUnit: 72 }
}

function of(setting) {
    var key = String(setting)
    var unit = table.hasOwnProperty(key) ? table[key] : table["points"]
    return { name: qsTranslate("Units", unit.name), precision: unit.precision, step: unit.step,
             pointsPerUnit: unit.pointsPerUnit }
}
