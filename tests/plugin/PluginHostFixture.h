#pragma once

#include "plugin/host/Suites.h"
#include "tools/fake_illustrator/Host.h"
#include "tools/fake_illustrator/ModelJson.h"

#include <gtest/gtest.h>

namespace qv::test {

// Plug-in code in this process, inside a stand-in Illustrator 30.1.2 whose suites it has
// acquired as a started plug-in would, with the box fixture open.
class PluginHostFixture : public ::testing::Test
{
protected:
    PluginHostFixture()
        : pluginRef(host.addPlugin("quorvel-3-2026"))
    {
        document = &host.openDocument(
            fake_illustrator::readDocumentFile(QV_TEST_DATA "/fake_illustrator/box.json"));
    }
    ~PluginHostFixture() override { plugin::host::releaseSuites(); }

    void SetUp() override { ASSERT_EQ(plugin::host::acquireSuites(host.basicSuite()), kSPNoError); }

    fake_illustrator::Host host { { 30, 1, 2 } };
    SPPluginRef pluginRef;
    fake_illustrator::sDocument *document = nullptr;
};

} // namespace qv::test
