#pragma once

#include "fold/problems/ProblemInfo.h"

#include <QMap>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

namespace quorvel {
struct Problem;
} // namespace quorvel

// The problem catalogue: turns the numeric code of an engine finding into what the user sees.
// Code 0 marks the engines' diagnostic overlays ("Bounds", "Points tree"...), which carry their
// own texts and which no problem list shows.
//
// The catalogue is built on first use and keeps the interface language of that moment for the
// rest of the run. Meant for the GUI thread; the one-time filling is nevertheless safe from any
// thread, and reads only share an immutable map.
//
// A null problem pointer is tolerated everywhere: it has level 0, is described by an empty
// record and is dropped by filterCoded.
namespace app::problems {

using Catalogue = QMap<std::int32_t, ProblemInfo>;
using ProblemPtr = std::shared_ptr<quorvel::Problem>;

// The whole catalogue, ordered by code (an implicitly shared copy of the one stored map).
Catalogue catalogue();

// 1 warning, 2 error; 0 for code 0 and for codes the catalogue does not know.
std::int32_t level(const ProblemPtr &problem);

// The catalogue entry of the problem's code, its name and title followed by the problem's
// detail when it has one ("Dieline is too complex: it holds more than 4000 crossings of
// lines"); a code outside the catalogue (code 0 included) is described from the problem's own
// UTF-8 title (as name and title) and description, level 0 and no link.
ProblemInfo describe(const ProblemPtr &problem);

// The problems a list may show (code not 0), in input order.
std::vector<ProblemPtr> filterCoded(const std::vector<ProblemPtr> &problems);

// describe() of every problem, in order.
QVector<ProblemInfo> describeAll(const std::vector<ProblemPtr> &problems);

} // namespace app::problems
