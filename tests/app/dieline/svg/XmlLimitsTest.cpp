// The bounds a document keeps before the SVG reader builds its tree: nesting, counts, lengths,
// and the streaming reader's own refusals (entity expansions among them).

#include "app/dieline/svg/XmlLimits.h"
#include "app/common/Exception.h"
#include "app/dieline/svg/SvgImport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using app::dieline::svg::checkXmlLimits;
using app::dieline::svg::sXmlLimits;

// Small bounds, so the cases stay small.
const sXmlLimits kSmall { 4, 10, 3, 16 };

QByteArray nestedGroups(int depth)
{
    return "<svg>" + QByteArray("<g>").repeated(depth - 1) + QByteArray("</g>").repeated(depth - 1)
        + "</svg>";
}

struct LimitCase
{
    const char *what;
    QByteArray xml;
    const char *error; // empty: within the bounds
};

void PrintTo(const LimitCase &c, std::ostream *out) { *out << c.what; }

class XmlLimits : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(XmlLimits, refusesWhatPassesABoundAndNamesIt)
{
    EXPECT_EQ(checkXmlLimits(GetParam().xml, kSmall).toStdString(), GetParam().error);
}

// Nine levels of entities, each ten of the one below: a billion characters once expanded.
QByteArray billionLaughs()
{
    QByteArray dtd = "<!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">";
    for (char level = 'b'; level <= 'j'; ++level)
        dtd += "<!ENTITY " + QByteArray(1, level) + " \""
            + ("&" + QByteArray(1, char(level - 1)) + ";").repeated(10) + "\">";
    return dtd + "]><svg><text>&j;</text></svg>";
}

INSTANTIATE_TEST_SUITE_P(Documents, XmlLimits,
    ::testing::Values(LimitCase { "nestedAtTheBound", nestedGroups(4), "" },
        LimitCase {
            "nestedBeyond", nestedGroups(5), "Line 1: elements are nested more than 4 deep" },
        LimitCase { "elementsAtTheBound", "<svg>" + QByteArray("<p/>").repeated(9) + "</svg>", "" },
        LimitCase { "elementsBeyond", "<svg>" + QByteArray("<p/>").repeated(10) + "</svg>",
            "Line 1: the file holds more than 10 elements" },
        LimitCase { "attributesBeyond", "<svg a='1' b='2' c='3' d='4'/>",
            "Line 1: element 'svg' has more than 3 attributes" },
        LimitCase { "attributeTooLong", "<svg>\n<path d='M0 0 L1 1 L2 2 L3 3'/></svg>",
            "Line 2: attribute 'd' of element 'path' is longer than 16 characters" },
        LimitCase { "billionLaughs", billionLaughs(),
            "Line 1, column 451: Entity expands to more characters than the entity expansion "
            "limit." },
        LimitCase {
            "malformed", "<svg><g></svg>", "Line 1, column 14: Opening and ending tag mismatch." }),
    [](const auto &row) { return std::string(row.param.what); });

TEST(SvgImportLimits, deepNestingIsRefusedBeforeTheDocumentIsBuilt)
{
    // Deep enough to overflow the stack of a recursive reader.
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
        + QByteArray("<g>").repeated(50000) + QByteArray("</g>").repeated(50000) + "</svg>";
    quorvel::DieDrawing drawing;
    try {
        app::dieline::svg::importLayout(svg, {}, drawing);
        ADD_FAILURE() << "read without a refusal";
    } catch (const LoadingException &refused) {
        EXPECT_EQ(refused.message(),
            QStringLiteral("Error loading XML:\nLine 1: elements are nested more than 256 deep"));
    }
}

} // namespace
