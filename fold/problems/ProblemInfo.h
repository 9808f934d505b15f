#pragma once

#include <QString>

#include <cstdint>

namespace app::problems {

// What the user sees for one problem: its severity, its texts in the interface language and
// the page that explains it. A plain value; copied freely between threads.
struct ProblemInfo
{
    std::int32_t level = 0; // 1 warning, 2 error; 0 for overlays and codes outside the catalogue
    QString name; // the English title, never translated (logs, command line)
    QString title; // translated in the context "Problems"
    QString description; // translated in the context "Problems"
    QString link; // web address of the explaining page; empty when there is none
};

} // namespace app::problems
