/*
 * Pins the exact text a wrapper throws when the host call under it fails. Each case of the table
 * joins a host function, an operation and the expected message; one parameterized test arms the
 * failure, runs the operation and compares the text. The operations are plain lambdas, so small
 * free functions fetch the art and layers for them through public forwards of the fixture.
 */
#include "plugin/api/ArtSet.h"
#include "plugin/api/PathArt.h"
#include "plugin/api/raiseOnError.h"
#include "tests/plugin/api/ApiFixture.h"
#include "tests/support/TestHelpers.h"

#include <functional>

namespace {

// A host call made to fail, the wrapper operation that calls it, and the message it throws.
struct sFailureCase
{
    // Both the key for failCalls and the name shown in test lists; "none" serves the case that
    // calls raiseOnError directly and needs no host call to fail.
    const char *hostFunction;
    std::function<void(qv::test::ApiFixture &)> operation;
    const char *message;
};

// Names the case in test lists by its failing call.
void PrintTo(const sFailureCase &c, std::ostream *out) { *out << c.hostFunction; }

class WrapperFailureTest : public qv::test::ApiFixture,
                           public ::testing::WithParamInterface<sFailureCase>
{
public:
    api::ArtAny find(const std::string &name) const { return art(name); }
    std::shared_ptr<api::Layer> findLayer(const std::string &name) { return layer(name); }
};

TEST_P(WrapperFailureTest, throwsTheTextOfTheFailedCall)
{
    // Armed before the operation, so the look-ups inside it run under the failure too and must get
    // by without the failing call.
    host.failCalls(GetParam().hostFunction, kBadParameterErr);
    try {
        GetParam().operation(*this);
        ADD_FAILURE() << "no exception";
    } catch (const PluginException &e) {
        EXPECT_EQ(e.message(), GetParam().message);
    }
}

using F = qv::test::ApiFixture;
// The cast holds because the test body passes itself: the object behind F is a WrapperFailureTest
// in every case.
auto &fixture(F &f) { return static_cast<WrapperFailureTest &>(f); }
api::ArtAny inner(F &f) { return fixture(f).find("inner"); }
api::PathArt path(F &f) { return api::PathArt(fixture(f).find("inner").handle()); }
std::shared_ptr<api::Layer> dieline(F &f) { return fixture(f).findLayer("Dieline"); }

// The texts differ in form and are compared whole: some write -> or end in a full stop, and two
// layer messages carry no error code. The method named is the one that makes the host call, so
// children() reports ArtAny::firstChild(). GetArtBounds stands in two cases, so the test names
// need the index as well.
INSTANTIATE_TEST_SUITE_P(Texts, WrapperFailureTest,
    ::testing::Values(
        sFailureCase { "AIArtSuite::GetArtParent", [](F &f) { inner(f).parent(); },
            "AIArtSuite::GetArtParent() failed in ArtAny::parent() (error code 'PARM')" },
        sFailureCase { "AIArtSuite::GetArtFirstChild", [](F &f) { inner(f).children(); },
            "AIArtSuite::GetArtFirstChild() failed in ArtAny::firstChild() (error code 'PARM')" },
        sFailureCase { "AIArtSuite::GetArtType", [](F &f) { inner(f).type(); },
            "AIArtSuite->GetArtType() failed in ArtAny::type(). (error code 'PARM')" },
        sFailureCase { "AIArtSuite::GetArtName", [](F &f) { inner(f).readNonDefaultName(); },
            "AIArtSuite->GetArtName() failed in ArtAny::readNonDefaultName(). (error code "
            "'PARM')" },
        sFailureCase { "AIArtSuite::GetArtBounds", [](F &f) { inner(f).bounds(); },
            "AIArtSuite->GetArtBounds() failed in ArtAny::bounds(). (error code 'PARM')" },
        sFailureCase { "AIPathSuite::GetPathGuide", [](F &f) { path(f).isGuide(); },
            "sAIPathSuite::GetPathGuide() failed in PathArt::isGuide() (error code 'PARM')" },
        sFailureCase { "AIPathSuite::GetPathBezier", [](F &f) { path(f).segmentAt(0); },
            "sAIPathSuite::GetPathBezier() failed in PathArt::segmentAt() (error code 'PARM')" },
        sFailureCase { "AIArtSetSuite::LayerArtSet", [](F &f) { api::ArtSet set(*dieline(f)); },
            "AIArtSetSuite::LayerArtSet() failed in ArtSet() (error code 'PARM')" },
        sFailureCase { "AIArtSetSuite::UnionArtSet",
            [](F &f) {
                api::ArtSet other;
                other.append(inner(f));
                api::ArtSet().append(other);
            },
            "AIArtSetSuite::UnionArtSet() failed in ArtSet::append() (error code 'PARM')" },
        sFailureCase { "AIArtSuite::GetArtBounds",
            [](F &f) {
                api::ArtSet(*dieline(f)).subsetForBounds({ 0, 1, 1, 0 });
            },
            "AIArtSuite::GetArtBounds() failed in ArtSet::subsetForBounds() (error code "
            "'PARM')" },
        sFailureCase { "AIRasterizeSuite::ComputeArtBounds",
            [](F &f) { dieline(f)->findArtworkBounds(); },
            "AIRasterizeSuite::ComputeArtBounds() failed in Layer::findArtworkBounds() (error "
            "code 'PARM')" },
        sFailureCase { "AILayerSuite::GetLayerParent", [](F &f) { dieline(f)->parent(); },
            "AILayerSuite::GetLayerParent() failed in Layer::parent()" },
        sFailureCase { "AIArtSuite::GetFirstArtOfLayer", [](F &f) { dieline(f)->firstArt(); },
            "AIArtSuite::GetFirstArtOfLayer() failed in Layer::firstArt()" },
        sFailureCase { "AIArtSuite::DisposeArt",
            [](F &f) {
                // The second argument makes owner dispose of the art. Assigning an empty wrapper
                // triggers that within a statement, where the exception can be caught; one leaving
                // a destructor, noexcept by default, would end the program.
                api::ArtAny owner(inner(f).handle(), true);
                owner = api::ArtAny();
            },
            "AIArtSuite::DisposeArt() failed in ArtHandleDeleter::destroy() (error code "
            "'PARM')" },
        sFailureCase { "none", [](F &) { api::raiseOnError(kCantHappenErr, "it failed"); },
            "it failed (error code 'CANT')" }),
    qv::test::NameFromIndexAnd<&sFailureCase::hostFunction>());

} // namespace
