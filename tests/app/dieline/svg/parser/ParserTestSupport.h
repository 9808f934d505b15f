#pragma once

#include "app/common/Exception.h"
#include "tests/support/QtPrinters.h"

#include <QDomDocument>
#include <QPointF>

#include <QString>
#include <cmath>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Helpers shared by the SVG reader tests.
namespace svgparser::test {

// The message of the Exception that `call` throws, or "(nothing thrown)".
template <typename Call> QString thrownMessage(Call call)
{
    try {
        call();
    } catch (const Exception &error) {
        return error.message();
    }
    return QStringLiteral("(nothing thrown)");
}

// The document of an XML text; a text that does not parse fails the test.
inline QDomDocument parseXml(const QString &text)
{
    QDomDocument document;
    QString error;
    EXPECT_TRUE(document.setContent(text, true, &error)) << error.toStdString();
    return document;
}

inline QString invalidParameter(const char *method, const char *parameter, const QString &detail)
{
    return InvalidParameterException(
        QString::fromLatin1(method), QString::fromLatin1(parameter), detail)
        .message();
}

inline ::testing::AssertionResult near(
    const QPointF &actual, const QPointF &expected, double tolerance = 1e-9)
{
    if (std::abs(actual.x() - expected.x()) <= tolerance
        && std::abs(actual.y() - expected.y()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ") is not ("
                                         << expected.x() << ", " << expected.y() << ")";
}

// The four points a segment is expected to have.
struct Cubic
{
    QPointF p0, c1, c2, p3;
};

inline Cubic line(QPointF a, QPointF b) { return { a, a, b, b }; }

// Whether the segments (a std::vector or QList of BezierSegment) match, point by point.
template <typename Segments>
::testing::AssertionResult sameSegments(
    const Segments &segments, const std::vector<Cubic> &expected, double tolerance = 1e-9)
{
    if (static_cast<std::size_t>(segments.size()) != expected.size())
        return ::testing::AssertionFailure()
            << segments.size() << " segments instead of " << expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto &s = segments[static_cast<int>(i)];
        for (const auto &[actual, wanted] :
            { std::pair { s.p0(), expected[i].p0 }, std::pair { s.c1(), expected[i].c1 },
                std::pair { s.c2(), expected[i].c2 }, std::pair { s.p3(), expected[i].p3 } }) {
            if (auto result = near(actual, wanted, tolerance); !result)
                return result << " in segment " << i;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace svgparser::test
