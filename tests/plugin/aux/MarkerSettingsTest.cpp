/*
 * Checks the shared marker settings: a protocol message is assigned, its values are read back, and
 * a table of side names is derived from the comma-separated marker texts. assign() replaces the
 * message's values as a whole, while the plug-in reference is set separately and survives it. The
 * names table is kept between calls and made anew after an assign(). The tests work on one shared
 * instance, so the fixture releases it after each of them.
 */
#include "plugin/aux/MarkerSettings.h"
#include "protocol/messages.pb.h"
#include "tests/plugin/UnicodeTexts.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

using aux::MarkerSettings;
using aux::NamesTable;

namespace {

using qv::test::utf8;

class MarkerSettingsTest : public ::testing::Test
{
protected:
    ~MarkerSettingsTest() override { MarkerSettings::release(); }

    // The front marker holds only blanks and commas, so it yields no alternatives, while the
    // bottom marker yields two.
    static quorvelProtocol::Markers fullMarkers()
    {
        quorvelProtocol::Markers markers;
        markers.set_quorvellayer("Quorvel");
        markers.set_backsidelayer("Quorvel Back");
        markers.set_bottommarker("bottom, unten");
        markers.set_topmarker("top");
        markers.set_frontmarker(" , ,");
        markers.set_backmarker("back");
        markers.set_quorvelfoilspotcolor("Gold");
        markers.set_overprintdielines(true);
        markers.set_linethickness(0.25);
        markers.set_invisiblemarkers(true);
        markers.set_cutspotcolor("Cut");
        markers.set_creasespotcolor("Crease");
        markers.set_frontnameoverride("Outside");
        markers.set_backnameoverride("Inside");
        return markers;
    }
};

TEST_F(MarkerSettingsTest, assignReplacesEverySettingButThePluginReference)
{
    MarkerSettings &settings = MarkerSettings::instance();
    // A made-up pointer that is only compared, never followed.
    const auto ref = reinterpret_cast<SPPluginRef>(std::uintptr_t(0x1234));
    settings.setPluginRef(ref);
    settings.assign(fullMarkers());
    const aux::sMarkers &m = settings.markers();
    EXPECT_EQ(m.dielineLayer.as_UTF8(), "Quorvel");
    EXPECT_EQ(m.backsideLayer.as_UTF8(), "Quorvel Back");
    EXPECT_EQ(m.foilSpotColor.as_UTF8(), "Gold");
    EXPECT_TRUE(m.overprintDielines);
    EXPECT_EQ(m.lineThickness, 0.25);
    EXPECT_EQ(m.cutSpotColor.as_UTF8(), "Cut");
    EXPECT_EQ(m.frontNameOverride.as_UTF8(), "Outside");

    // A message without the optional names empties them, also the ones set before.
    quorvelProtocol::Markers sparse;
    sparse.set_quorvellayer("Dieline");
    settings.assign(sparse);
    EXPECT_EQ(settings.markers().dielineLayer.as_UTF8(), "Dieline");
    EXPECT_TRUE(settings.markers().frontNameOverride.empty());
    EXPECT_TRUE(settings.markers().cutSpotColor.empty());
    EXPECT_TRUE(settings.markers().foilSpotColor.empty());
    EXPECT_FALSE(settings.markers().overprintDielines);
    EXPECT_EQ(settings.pluginRef(), ref);

    // Releasing drops the plug-in reference too, which assign() keeps. The next lines ask for the
    // instance again instead of using `settings`, which referred to the released one.
    MarkerSettings::release();
    EXPECT_EQ(MarkerSettings::instance().pluginRef(), nullptr);
    EXPECT_TRUE(MarkerSettings::instance().markers().dielineLayer.empty());
}

TEST_F(MarkerSettingsTest, theNamesTableIsBuiltOnceAfterEachAssign)
{
    MarkerSettings &settings = MarkerSettings::instance();
    settings.assign(fullMarkers());
    const auto table = settings.namesTable();
    ASSERT_EQ(table->entries().size(), 4u);
    // The entries come as bottom, front, back, top, which is not the order in which fullMarkers()
    // sets them.
    const std::vector<int> kinds { NamesTable::Bottom, NamesTable::Front, NamesTable::Back,
        NamesTable::Top };
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(table->entries()[i].kind, kinds[i]);
    EXPECT_EQ(
        utf8(table->entries()[0].alternatives), (std::vector<std::string> { "bottom", "unten" }));
    // An entry without alternatives stays in the table, so the positions of the others do not
    // shift.
    EXPECT_TRUE(table->entries()[1].alternatives.empty());
    EXPECT_EQ(settings.namesTable(), table);

    settings.assign(quorvelProtocol::Markers());
    // A new assign() has to discard the kept table, or the old names would stay in use.
    EXPECT_NE(settings.namesTable(), table);
    EXPECT_TRUE(settings.namesTable()->entries()[0].alternatives.empty());
}

} // namespace
