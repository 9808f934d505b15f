/*
 * Runs loop finding and panel making on a drawing and keeps every stage's result for tests to
 * inspect. The stages share one problem list, which `count` and `withCode` filter by code.
 */
#include "tests/fold/support/PanelRun.h"

#include "fold/quorvel4/dielines/Dieline.h"
#include "fold/quorvel4/dielines/Panel.h"
#include "fold/quorvel4/findLoops.h"
#include "fold/quorvel4/panels/PanelMaker.h"

namespace panelstest {

quorvel::Fold crease(Point2 a, Point2 b, double angle, const std::string &animation)
{
    quorvel::Fold fold;
    fold.angle = angle;
    fold.name = "crease";
    fold.animation = animation;
    fold.segments = { line(a, b) };
    return fold;
}

PanelRun::PanelRun(const quorvel::DieDrawing &drawing, bool anchors)
{
    finder = quorvel4::findLoops(drawing, 0.5, problems);
    // Without a main outline, `dieline` and `maker` stay null, so `panel` must not be called then.
    if (!finder->mainOutline())
        return;
    dieline = std::make_shared<dielines::Dieline>();
    // The maker gets plain pointers to the finder and the problems; being declared last, it is
    // destroyed before them.
    maker = std::make_unique<quorvel4::PanelMaker>(finder.get(), &problems, dieline);
    maker->makePanels(finder->mainOutline());
    if (anchors)
        maker->applyAnchors(drawing, problems);
}

// Defined here because unique_ptr needs the complete PanelMaker, which the header only declares.
PanelRun::~PanelRun() = default;

std::size_t PanelRun::count(std::int32_t code) const { return withCode(code).size(); }

std::vector<quorvel::ProblemPtr> PanelRun::withCode(std::int32_t code) const
{
    std::vector<quorvel::ProblemPtr> found;
    for (const quorvel::ProblemPtr &problem : problems) {
        if (problem->code == code)
            found.push_back(problem);
    }
    return found;
}

const dielines::Panel &PanelRun::panel(std::size_t index) const
{
    return *dieline->panels.at(index);
}

} // namespace panelstest
