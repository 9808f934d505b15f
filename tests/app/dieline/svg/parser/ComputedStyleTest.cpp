/*
 * Checks how styles are worked out for SVG shapes: the cascade of attributes, rules and style
 * attributes, inheritance from parents, dash lists, and lengths with physical units. A cascade
 * test parses a small document, builds one StyleSheet from its root and calls computeStyle from
 * the root down to the element with id "x", each result being the parent style of the next. The
 * remaining tests set fields of sComputedStyle or call the length functions directly.
 */
#include "app/dieline/svg/parser/ComputedStyle.h"
#include "app/dieline/svg/parser/Length.h"
#include "app/dieline/svg/parser/StyleSheet.h"

#include "tests/app/dieline/svg/parser/ParserTestSupport.h"
#include "tests/support/TestHelpers.h"

#include <QDomDocument>
#include <QDomElement>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using svgparser::computeStyle;
using svgparser::sComputedStyle;
using svgparser::StyleSheet;
using svgparser::test::parseXml;

namespace {

// Searches depth first in document order and returns the first match, or a null element when there
// is none.
QDomElement findX(const QDomElement &element)
{
    if (element.attribute(QStringLiteral("id")) == QLatin1String("x"))
        return element;
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QDomElement found = findX(child);
        if (!found.isNull())
            return found;
    }
    return QDomElement();
}

// The style of the element with id "x", computed from the root down as the reader walks.
sComputedStyle styleOfX(const QDomDocument &document, const StyleSheet &sheet)
{
    // Collected by climbing from the shape and inserting at the front, so the root comes first.
    // The climb stops at the document node, which is not an element.
    std::vector<QDomElement> chain;
    for (QDomNode node = findX(document.documentElement()); node.isElement();
         node = node.parentNode())
        chain.insert(chain.begin(), node.toElement());
    // Expects at least the root and the shape. If no element has id "x", the chain is empty and
    // this reports it instead of letting the initial style pass as a result.
    EXPECT_GE(chain.size(), 2u);
    sComputedStyle style;
    // Parents must come first, because inherited values and a hidden group reach the shape through
    // the style passed in.
    for (const QDomElement &element : chain)
        style = computeStyle(style, element, &sheet);
    return style;
}

struct StyleCase
{
    const char *what;
    const char *body; // inside the root; the shape has id "x"
    bool displayed;
    const char *stroke;
    const char *fill;
    const char *dashes;
};

void PrintTo(const StyleCase &c, std::ostream *out) { *out << c.what; }

class ComputedStyleTest : public ::testing::TestWithParam<StyleCase>
{
};

TEST_P(ComputedStyleTest, cascadesAndInherits)
{
    const StyleCase &c = GetParam();
    const QDomDocument document
        = parseXml(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg'>%1</svg>").arg(c.body));
    // Built from the root, so it also finds style elements nested deeper, such as the one inside
    // defs in laterRuleOfEqualWeightWins.
    const StyleSheet sheet(document.documentElement());
    const sComputedStyle style = styleOfX(document, sheet);
    EXPECT_EQ(style.displayed, c.displayed);
    EXPECT_EQ(style.stroke, QString::fromUtf8(c.stroke));
    EXPECT_EQ(style.fill, QString::fromUtf8(c.fill));
    EXPECT_EQ(style.strokeDasharray, QString::fromUtf8(c.dashes));
}

// The order of strength shown is attribute, rule, style attribute, then an !important rule;
// between rules an id beats a class, a class beats an element name, and the later of two equals
// wins. Property names ignore case and values are trimmed, so 'STROKE : green' gives "green". A
// display of inline cannot bring back a shape inside a hidden group. The descendant selector "g
// path" is not applied, so its blue stroke has no effect.
INSTANTIATE_TEST_SUITE_P(Styles, ComputedStyleTest,
    ::testing::Values(StyleCase { "initial", "<path id='x'/>", true, "none", "black", "none" },
        StyleCase { "attribute", "<path id='x' stroke=' red ' stroke-dasharray='4 2'/>", true,
            "red", "black", "4 2" },
        StyleCase { "ruleBeatsAttribute",
            "<style>.c{stroke:blue}</style><path id='x' class='a c' stroke='red'/>", true, "blue",
            "black", "none" },
        StyleCase { "styleAttributeBeatsRule",
            "<style>#x{stroke:blue}</style><path id='x' style='STROKE : green' stroke='red'/>",
            true, "green", "black", "none" },
        StyleCase { "importantRuleBeatsStyleAttribute",
            "<style>path{stroke:blue !important}</style><path id='x' style='stroke:green'/>", true,
            "blue", "black", "none" },
        StyleCase { "idBeatsClassBeatsElement",
            "<style>#x{fill:red} path.c{fill:green} .c{fill:blue} path{fill:gray}</style>"
            "<path id='x' class='c'/>",
            true, "none", "red", "none" },
        StyleCase { "laterRuleOfEqualWeightWins",
            "<style>.a{fill:red}</style><defs><style type='text/css'>.a{fill:blue}</style></defs>"
            "<path id='x' class='a'/>",
            true, "none", "blue", "none" },
        StyleCase { "commaListAndCdata",
            "<style><![CDATA[ /* cut */ .cut, .crease { stroke: #000 } ]]></style>"
            "<path id='x' class='crease'/>",
            true, "#000", "black", "none" },
        StyleCase { "inheritedFromGroups",
            "<g stroke='red' style='stroke-dasharray:6 3'><g fill='none'><path id='x'/></g></g>",
            true, "red", "none", "6 3" },
        StyleCase { "ownValueAndInheritKeyword",
            "<g stroke='red' fill='none'><path id='x' stroke='blue' fill='inherit'/></g>", true,
            "blue", "none", "none" },
        StyleCase { "hiddenGroupHidesItsShapes",
            "<g style='display:none'><g display='inline'><path id='x'/></g></g>", false, "none",
            "black", "none" },
        StyleCase { "hiddenByRule", "<style>.dim{display:none}</style><path id='x' class='dim'/>",
            false, "none", "black", "none" },
        StyleCase { "otherTypeAndUnreadSelectorIgnored",
            "<style type='text/x-other'>path{stroke:red}</style><style>g path{stroke:blue}</style>"
            "<g><path id='x'/></g>",
            true, "none", "black", "none" }),
    [](const ::testing::TestParamInfo<StyleCase> &row) { return row.param.what; });

TEST(StyleSheetTest, listsTheRulesItCannotApplyThatSetWhatIsRead)
{
    const QDomDocument document = parseXml(QStringLiteral(
        "<svg xmlns='http://www.w3.org/2000/svg'><style>"
        "@import url(other.css); @charset 'utf-8';"
        ".cut, g  >  .fold { stroke : red } a:hover{fill:blue} [id=a]{color:red} .ok{fill:none}"
        "@media print { .cut { stroke-dasharray: 2 } } svg|path{display:none} .x.y{fill:red}"
        "</style></svg>"));
    const StyleSheet sheet(document.documentElement());
    // A selector list is split, so only "g > .fold" is listed from its rule, with its blanks
    // collapsed, and not ".cut". "[id=a]" is left out because it sets just color, which is not
    // read. Rules inside @media carry that prefix, and the entries follow the order of the sheet.
    EXPECT_EQ(sheet.unreadRules(),
        (QStringList { QStringLiteral("g > .fold"), QStringLiteral("a:hover"),
            QStringLiteral("@media print .cut"), QStringLiteral("svg|path") }));
}

struct DashCase
{
    const char *dashes;
    bool dashed;
};

void PrintTo(const DashCase &c, std::ostream *out) { *out << c.dashes; }

class DashListTest : public ::testing::TestWithParam<DashCase>
{
};

TEST_P(DashListTest, dashedOnlyWithAPositiveLength)
{
    sComputedStyle style;
    style.strokeDasharray = QString::fromUtf8(GetParam().dashes);
    EXPECT_EQ(style.isDashed(), GetParam().dashed) << GetParam().dashes;
}

// One positive length is enough, as in "0 1", but a negative or unreadable entry voids the whole
// list: "4,-2" and "4 x" count as solid although they start with 4. Commas and blanks both
// separate entries.
INSTANTIATE_TEST_SUITE_P(Lists, DashListTest,
    ::testing::Values(DashCase { "none", false }, DashCase { " NONE ", false },
        DashCase { "", false }, DashCase { "0", false }, DashCase { "0, 0 0", false },
        DashCase { "4,-2", false }, DashCase { "4 x", false }, DashCase { "4", true },
        DashCase { "0 1", true }, DashCase { "4mm, 2mm", true }, DashCase { "1.5,1.5", true },
        DashCase { "10%", true }, DashCase { "1e-1", true }),
    qv::test::NameFromIndexAnd<&DashCase::dashes>());

TEST(StyleTest, paintedWhenStrokeOrFillIsNotNone)
{
    sComputedStyle style;
    EXPECT_TRUE(style.isPainted()); // the initial fill is black
    // The capital letter checks that the keyword is compared without regard to case.
    style.fill = QStringLiteral("None");
    EXPECT_FALSE(style.isPainted());
    style.stroke = QStringLiteral("#000");
    EXPECT_TRUE(style.isPainted());
}

struct LengthCase
{
    const char *text;
    std::optional<double> points; // per unit; none: no physical length
};

void PrintTo(const LengthCase &c, std::ostream *out) { *out << c.text; }

class PhysicalLengthTest : public ::testing::TestWithParam<LengthCase>
{
};

TEST_P(PhysicalLengthTest, physicalUnitsInPoints)
{
    const auto length = svgparser::parseLength(QString::fromUtf8(GetParam().text));
    // No value can come about in two ways: the text does not parse as a length, or its unit has no
    // physical size.
    const std::optional<double> points
        = length ? svgparser::pointsPerUnit(length->unit) : std::nullopt;
    ASSERT_EQ(points.has_value(), GetParam().points.has_value()) << GetParam().text;
    if (points) {
        // The factor is multiplied by the number read, so the table holds the whole length in
        // points: 2in gives 2 * 72 = 144.
        EXPECT_DOUBLE_EQ(*points * length->value, *GetParam().points) << GetParam().text;
    }
}

// An inch is 72 points and 25.4 mm, which gives the expected values. Blanks around the text are
// accepted but not between number and unit, so " 2.54cm " is read and "10 mm" is not. The "e" in
// "1e1mm" is an exponent, giving 10 mm, whereas "10em" gives no physical length.
INSTANTIATE_TEST_SUITE_P(Units, PhysicalLengthTest,
    ::testing::Values(LengthCase { "25.4mm", 72.0 }, LengthCase { " 2.54cm ", 72.0 },
        LengthCase { "2in", 144.0 }, LengthCase { "10pt", 10.0 }, LengthCase { "1pc", 12.0 },
        LengthCase { "1MM", 72.0 / 25.4 }, LengthCase { "1e1mm", 720.0 / 25.4 },
        LengthCase { "100px", std::nullopt }, LengthCase { "100", std::nullopt },
        LengthCase { "100%", std::nullopt }, LengthCase { "", std::nullopt },
        LengthCase { "mm", std::nullopt }, LengthCase { "10 mm", std::nullopt },
        LengthCase { "10em", std::nullopt }),
    qv::test::NameFromIndexAnd<&LengthCase::text>());

} // namespace
