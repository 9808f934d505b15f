/*
 * Checks spot colours, swatches and modification scopes through the wrappers, then reads the
 * host's document model to see what really changed. Wrappers look things up by name in the current
 * document, while colorModel() goes round them and reads the stored data. The error texts are
 * compared in full, with the suite call, the wrapper method and the four-character code.
 */
#include "plugin/api/Swatch.h"
#include "plugin/api/makeModificationScope.h"
#include "plugin/aux/MarkerSettings.h"
#include "plugin/host/Suites.h"
#include "tests/plugin/PluginHostFixture.h"
#include "tests/plugin/UnicodeTexts.h"

namespace {

using qv::test::u;

class ColorTest : public qv::test::PluginHostFixture
{
protected:
    ColorTest() { aux::MarkerSettings::instance().setPluginRef(pluginRef); }
    ~ColorTest() override { aux::MarkerSettings::release(); }

    // Null means that the document has no such colour, which the scope test uses as a result. The
    // pointer leads into a vector, so fetch it again after colours are added.
    const fake_illustrator::sCustomColor *colorModel(const std::string &name) const
    {
        for (const auto &c : document->content.customColors) {
            if (c.name == name)
                return &c;
        }
        return nullptr;
    }
    api::Swatch swatch(const char *name) const
    {
        AISwatchRef ref = nullptr;
        // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_EQ(sAISwatchList->GetSwatchByName(u(name), &ref), kNoErr);
        return api::Swatch(ref);
    }
};

TEST_F(ColorTest, findsColoursByNameAndAMissingOneQuietly)
{
    EXPECT_FALSE(api::CustomColor(u("Gold")).isEmpty());
    EXPECT_TRUE(api::CustomColor(u("Silver")).isEmpty());
}

TEST_F(ColorTest, aNewSpotColourStaysInTheDocument)
{
    {
        const api::CustomColor foil = api::CustomColor::createSpotColor(u("Foil"), 0, 0.5, 1, 0);
        // The wrapper does not own the new colour, so its destruction at the end of this block
        // leaves the colour in the document, as the checks below confirm.
        EXPECT_FALSE(foil.owned());
    }
    const auto *foil = colorModel("Foil");
    ASSERT_TRUE(foil);
    EXPECT_TRUE(foil->spot);
    EXPECT_EQ(foil->color.kind, fake_illustrator::sColor::Cmyk);
    EXPECT_EQ(foil->color.values, (std::vector<double> { 0, 0.5, 1, 0 }));

    try {
        // "Gold" already exists, and a second colour of that name is refused with 'NAM!' instead
        // of returning the existing one.
        api::CustomColor::createSpotColor(u("Gold"), 0, 0, 0, 1);
        ADD_FAILURE() << "no exception";
    } catch (const PluginException &e) {
        EXPECT_EQ(e.message(),
            "AICustomColorSuite::NewCustomColor() failed in CustomColor::createSpotColor() "
            "(error code 'NAM!')");
    }
}

TEST_F(ColorTest, aSwatchTakesTheFullCustomColour)
{
    swatch("Grey 50").setColor(api::CustomColor(u("Gold")));
    const auto &grey = document->content.swatches.at(1);
    EXPECT_EQ(grey.color.kind, fake_illustrator::sColor::Custom);
    EXPECT_EQ(grey.color.customName, "Gold");
    // A tint of 0 is the full colour.
    EXPECT_EQ(grey.color.tint, 0);

    // Set after the successful change, so the same call now shows how a host error is reported.
    host.failCalls("AISwatchListSuite::SetAIColor", kBadParameterErr);
    try {
        swatch("Grey 50").setColor(api::CustomColor(u("Gold")));
        ADD_FAILURE() << "no exception";
    } catch (const PluginException &e) {
        EXPECT_EQ(e.message(),
            "AISwatchListSuite::SetAIColor() failed in Swatch::setColor() (error code 'PARM')");
    }
}

TEST_F(ColorTest, modificationScopesOfThePlugin)
{
    {
        // With true, the changes made in the scope are taken back when it ends. It needs a named
        // variable: a temporary would end at once, before the colour is created.
        const auto scope = api::makeModificationScope(true);
        api::CustomColor::createSpotColor(u("Foil"), 0, 0, 0, 1);
    }
    EXPECT_FALSE(colorModel("Foil"));
    {
        // With false the changes stay. Creating "Foil" again works because the first one is gone;
        // a leftover would be refused as a duplicate name.
        const auto scope = api::makeModificationScope(false);
        api::CustomColor::createSpotColor(u("Foil"), 0, 0, 0, 1);
    }
    EXPECT_TRUE(colorModel("Foil"));
    EXPECT_TRUE(document->undoSteps.empty());
}

} // namespace
