// Built twice: with the host's colour conversion in plugin_tests, and in the form of the build
// for host 16 in plugin_host16_tests, which defines QV_TEST_HOST16_FORMS.
#include "plugin/aux/colors.h"
#include "plugin/PluginException.h"
#include "tests/plugin/PluginHostFixture.h"
#include "tests/plugin/UnicodeTexts.h"

#include <algorithm>

namespace {

using qv::test::u;

// Puts custom colours into the fake host's document and counts the conversions asked of the host.
// The tests look up "Gold" without adding it, so they depend on the inherited document already
// holding it.
class ColorsTest : public qv::test::PluginHostFixture
{
protected:
    // The handle is the colour's id cast to a pointer, not an address, so it must not be
    // dereferenced.
    AICustomColorHandle add(
        const char *name, fake_illustrator::sColor::eKind kind, std::vector<double> values)
    {
        fake_illustrator::sCustomColor color;
        color.id = host.newId();
        color.name = name;
        color.color.kind = kind;
        color.color.values = std::move(values);
        document->content.customColors.push_back(color);
        return reinterpret_cast<AICustomColorHandle>(std::uintptr_t(color.id));
    }
    static void expectRgb(const AIThreeColorStyle &rgb, double r, double g, double b)
    {
        EXPECT_DOUBLE_EQ(rgb.red, r);
        EXPECT_DOUBLE_EQ(rgb.green, g);
        EXPECT_DOUBLE_EQ(rgb.blue, b);
    }
    // Counts from the last clearCalls() on, as the host records its calls by name.
    int conversions() const
    {
        return int(std::count(host.calls().begin(), host.calls().end(),
            std::string("AIColorConversionSuite::ConvertSampleColor")));
    }
};

TEST_F(ColorsTest, findsSpotColoursByNameWithOrWithoutCase)
{
    const AICustomColorHandle gold = aux::spotColorByName(u("Gold"), false);
    ASSERT_TRUE(gold);
    EXPECT_EQ(aux::spotColorByName(u("GOLD"), true), gold);
    EXPECT_EQ(aux::spotColorByName(u("gold"), false), nullptr);
    EXPECT_EQ(aux::spotColorByName(u("Gol"), true), nullptr);
    EXPECT_EQ(aux::spotColorByName(u("Silver"), true), nullptr);

    // A failing name lookup must surface as an exception instead of passing for "not found". Its
    // text names the suite call, the calling function and the error.
    host.failCalls("AICustomColorSuite::GetCustomColorName", kCantHappenErr);
    try {
        aux::spotColorByName(u("gold"), true);
        ADD_FAILURE() << "no exception";
    } catch (const PluginException &e) {
        EXPECT_EQ(e.message(),
            "sAICustomColor::GetCustomColorName() failed in aux::spotColorByName() (error code "
            "'CANT')");
    }
}

TEST_F(ColorsTest, rgbOfEachKind)
{
    // A grey has a single value, which goes to red, green and blue alike.
    expectRgb(aux::customColorToRgb(add("grey", fake_illustrator::sColor::Gray, { 0.25 })), 0.25,
        0.25, 0.25);
    expectRgb(aux::customColorToRgb(aux::spotColorByName(u("Gold"), false)), 0.83, 0.69, 0.22);
    // A handle whose id belongs to no colour gives white, not an exception.
    expectRgb(
        aux::customColorToRgb(reinterpret_cast<AICustomColorHandle>(std::uintptr_t(999))), 1, 1, 1);
}

TEST_F(ColorsTest, fourColourFoil)
{
    const AICustomColorHandle foil
        = add("Foil", fake_illustrator::sColor::Cmyk, { 0, 0.5, 1, 0.5 });
    host.clearCalls();
#ifdef QV_TEST_HOST16_FORMS
    // Never the host's conversion, and single precision.
    expectRgb(aux::customColorToRgb(foil), 1, 0.5, double(1.0f - float(1.0)));
    EXPECT_EQ(conversions(), 0);
#else
    expectRgb(aux::customColorToRgb(foil), 0.5, 0.25, 0);
    EXPECT_EQ(conversions(), 1);
    // When the host's conversion fails, each channel is one minus its ink and the black is left
    // out: 1 - 0 = 1, 1 - 0.5 = 0.5, 1 - 1 = 0. The host's result above is also halved by the
    // black of 0.5.
    host.failCalls("AIColorConversionSuite::ConvertSampleColor", kCantHappenErr);
    expectRgb(aux::customColorToRgb(foil), 1, 0.5, 0);
#endif
}

} // namespace
