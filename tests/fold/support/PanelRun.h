#pragma once

#include "fold/engine/DieDrawing.h"
#include "fold/engine/Problem.h"
#include "tests/fold/support/Drawings.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dielines {
struct Dieline;
struct Panel;
} // namespace dielines

namespace quorvel4 {
class LoopFinder;
class PanelMaker;
} // namespace quorvel4

namespace panelstest {

using quorvel::Point2;

using foldtest::line;
using foldtest::loadLayout;
using foldtest::rectangle;

quorvel::Fold crease(Point2 a, Point2 b, double angle = 90.0, const std::string &animation = {});

// The generation's stages up to the panels, optionally with the anchors. The problem list lives
// beside the stages that refer to it, so a run is never moved.
struct PanelRun
{
    explicit PanelRun(const quorvel::DieDrawing &drawing, bool anchors = false);
    ~PanelRun();
    PanelRun(const PanelRun &) = delete;
    PanelRun &operator=(const PanelRun &) = delete;

    std::size_t count(std::int32_t code) const;
    std::vector<quorvel::ProblemPtr> withCode(std::int32_t code) const;
    const dielines::Panel &panel(std::size_t index) const;

    quorvel::Problems problems;
    std::shared_ptr<quorvel4::LoopFinder> finder;
    std::shared_ptr<dielines::Dieline> dieline;
    std::unique_ptr<quorvel4::PanelMaker> maker;
};

} // namespace panelstest
