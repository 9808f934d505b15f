/*
 * Gives the SVG tests shared ways to load input, build expected geometry and compare drawings.
 * Comparison runs from the top down: expectDrawing goes through cuts, folds and anchors, handing
 * paths to expectPath and anchors to expectAnchor, which both end in expectPoint. Each level adds
 * a trace, so a failure names the cut or fold, the segment and the point concerned.
 */
#pragma once

#include "app/dieline/svg/SvgImport.h"
#include "fold/engine/DieDrawing.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>
#include <vector>

// Helpers shared by the SVG import and export tests.
namespace svgtest {

// The drawing read from `svg`; warnings call the file "test.svg".
inline quorvel::DieDrawing importText(
    const QByteArray &svg, const app::dieline::svg::MarkerNames &names = {})
{
    quorvel::DieDrawing drawing;
    app::dieline::svg::importLayout(svg, names, drawing, QStringLiteral("test.svg"));
    return drawing;
}

inline QByteArray readData(const char *name)
{
    // QV_TEST_DATA must expand to a string literal, because it is joined to the next literal at
    // compile time.
    QFile file(QStringLiteral(QV_TEST_DATA "/app/dieline/svg/") + QLatin1String(name));
    // A file that can't be opened is reported as a failure without stopping the test, which then
    // goes on with whatever readAll returns.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

inline quorvel::CubicSegment straight(double x0, double y0, double x1, double y1)
{
    // Both control points sit on the ends. expectPath compares control points too, so an imported
    // line matches only if it uses this same form.
    return { { x0, y0 }, { x0, y0 }, { x1, y1 }, { x1, y1 } };
}

// Straight segments through the given points, in order.
inline quorvel::Path polyline(const std::vector<quorvel::Point2> &points)
{
    quorvel::Path path;
    // Starts at the second point and looks back, so n points give n - 1 segments, and an empty
    // list or a single point gives an empty path.
    for (size_t i = 1; i < points.size(); ++i)
        path.push_back(straight(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y));
    return path;
}

// Renders `svg` with librsvg's command-line tool, the outside check that a file is valid SVG;
// `name` names the file written for it.
void expectRenders(const QByteArray &svg, const QString &name);

// An absolute tolerance in drawing units, the same for small and huge drawings.
constexpr double kTolerance = 1e-4;

inline void expectPoint(
    const quorvel::Point2 &actual, const quorvel::Point2 &expected, const char *what)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

inline void expectPath(const quorvel::Path &actual, const quorvel::Path &expected)
{
    // The sizes must agree before the loop indexes `expected`. A failed ASSERT leaves this
    // function only, so the caller carries on with its next check.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "segment " << i);
        expectPoint(actual[i].start, expected[i].start, "start");
        expectPoint(actual[i].control1, expected[i].control1, "control1");
        expectPoint(actual[i].control2, expected[i].control2, "control2");
        expectPoint(actual[i].end, expected[i].end, "end");
    }
}

inline void expectAnchor(
    const std::optional<quorvel::Anchor> &actual, const std::optional<quorvel::Anchor> &expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value());
    // Both sides are known to be empty or filled alike here, so the dereferences below are valid.
    if (!expected)
        return;
    expectPoint(actual->point, expected->point, "anchor");
    EXPECT_EQ(actual->parameters, expected->parameters);
}

inline void expectDrawing(const quorvel::DieDrawing &actual, const quorvel::DieDrawing &expected)
{
    EXPECT_DOUBLE_EQ(actual.width, expected.width);
    EXPECT_DOUBLE_EQ(actual.height, expected.height);
    // A wrong count of cuts ends the comparison here, leaving folds and anchors unchecked.
    ASSERT_EQ(actual.cuts.size(), expected.cuts.size());
    for (size_t i = 0; i < actual.cuts.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "cut " << i);
        expectPath(actual.cuts[i], expected.cuts[i]);
    }
    ASSERT_EQ(actual.folds.size(), expected.folds.size());
    for (size_t i = 0; i < actual.folds.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "fold " << i);
        // Angles are compared almost bit for bit, not with kTolerance, so expected angles must be
        // values the label text can hold exactly.
        EXPECT_DOUBLE_EQ(actual.folds[i].angle, expected.folds[i].angle);
        EXPECT_EQ(actual.folds[i].name, expected.folds[i].name);
        EXPECT_EQ(actual.folds[i].animation, expected.folds[i].animation);
        expectPath(actual.folds[i].segments, expected.folds[i].segments);
    }
    {
        // The block limits the trace to this anchor; without it the label would also appear on
        // failures of the later ones.
        SCOPED_TRACE("bottom");
        expectAnchor(actual.bottom, expected.bottom);
    }
    {
        SCOPED_TRACE("top");
        expectAnchor(actual.top, expected.top);
    }
    {
        SCOPED_TRACE("front");
        expectAnchor(actual.front, expected.front);
    }
    {
        SCOPED_TRACE("back");
        expectAnchor(actual.back, expected.back);
    }
}

} // namespace svgtest
