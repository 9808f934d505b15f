// What differs between the builds, checked against the build this test binary links: the
// 2026 build in plugin_tests, the 2020 build (host 24) in plugin_host24_tests and the CS6
// build in plugin_host16_tests.

#include "plugin/BuildConstants.h"
#include "plugin/MakeLayoutHelper.h"
#include "plugin/api/documentNameWithoutFile.h"
#include "plugin/api/documentScale.h"
#include "plugin/aux/MarkerSettings.h"
#include "plugin/host/Suites.h"
#include "protocol/messages.pb.h"
#include "tests/plugin/PluginHostFixture.h"

#include <stdexcept>

namespace {

// One row of expected values per build. The tests pick their row by the host major version of the
// linked build and not by its label, so that the label itself can be checked against the row.
struct sForms
{
    const char *label;
    int major;
    bool scales; // the document scale applies
    const char *cloudName; // of a cloud document called "Box.ai"
    std::size_t imported;
    bool generator; // art on an artboard through the art-set generator
};

const sForms kForms[] = { { "2026", 30, true, "Box.ai", 40, true },
    { "2020", 24, false, "Cloud Document", 40, true }, { "cs6", 16, false, "Unknown", 38, false } };

// A major version without a row throws, so such a build fails with a reason instead of being
// measured by another build's values.
const sForms &formsOfThisBuild()
{
    for (const sForms &forms : kForms) {
        if (forms.major == plugin::build::hostMajorVersion())
            return forms;
    }
    throw std::logic_error("no forms for this build");
}

class BuildFormsTest : public qv::test::PluginHostFixture
{
protected:
    // The settings are reached through a shared instance(), so they are released here to keep one
    // test's markers out of the next.
    ~BuildFormsTest() override { aux::MarkerSettings::release(); }
};

TEST_F(BuildFormsTest, followTheTableOfItsHost)
{
    const sForms &forms = formsOfThisBuild();
    EXPECT_STREQ(plugin::build::label(), forms.label);
    EXPECT_EQ(plugin::host::importedSuites().size(), forms.imported);
    EXPECT_EQ(sAIArtSetGenerator != nullptr, forms.generator);

    document->content.scale = 10;
    EXPECT_EQ(api::documentScale(), forms.scales ? 10 : 1);
    document->cloud = true;
    EXPECT_EQ(api::documentNameWithoutFile().as_UTF8(), forms.cloudName);
}

TEST_F(BuildFormsTest, drawsAtTheDocumentScaleOfItsHost)
{
    const sForms &forms = formsOfThisBuild();
    document->content.scale = 10;
    aux::MarkerSettings::instance().setPluginRef(pluginRef);
    quorvelProtocol::Markers markers;
    markers.set_quorvellayer("Quorvel");
    markers.set_linethickness(0.25);
    markers.set_cutspotcolor("Cut");
    markers.set_creasespotcolor("Crease");
    aux::MarkerSettings::instance().assign(markers);
    quorvelProtocol::Dieline dieline;
    dieline.mutable_frame()->set_right(200);
    dieline.mutable_frame()->set_top(100);
    auto *segment = dieline.add_cuts()->add_segments();
    // The four points coincide in pairs, which makes the segment a straight cut from (0, 50) to
    // (200, 50).
    for (auto *v : { segment->mutable_v0(), segment->mutable_v1() }) {
        v->set_x(0);
        v->set_y(50);
    }
    for (auto *v : { segment->mutable_v2(), segment->mutable_v3() }) {
        v->set_x(200);
        v->set_y(50);
    }
    MakeLayoutHelper(dieline, "", "", false).makeScene();
    const auto &cut = host.currentDocument()->content.layers[0].art[0];
    // segments[1] is the far end of the cut. At scale 10 its x of 200 is drawn at 200 / 10 = 20
    // where the host's scale applies, and stays 200 where it does not.
    EXPECT_DOUBLE_EQ(cut.segments[1].p.x, forms.scales ? 20 : 200);
}

} // namespace
