#pragma once

#include "app/shell/controller/AppController.h"

#include <gtest/gtest.h>

#include <memory>

namespace app::model {
class QuorvelElement;
}

namespace qv::test {

// Pulls the dieline (a "json://" or "qrcjson:///" address) into the controller's document as a
// new element, as "Receive Dieline" does; a pull that does not end at once fails the test.
void pullDieline(AppController &controller, const QString &address);

// A test of the process-wide application controller: made fresh for each test and released
// after it, with the recent list of the private settings emptied.
class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Pulls the dieline (a "json://" or "qrcjson:///" address) into the controller's document
    // as a new element, as "Receive Dieline" does.
    void pullSample(const QString &address);
    int elementCount() const;
    // The element at `index` of the document's list.
    std::shared_ptr<app::model::QuorvelElement> elementAt(int index) const;

    std::shared_ptr<AppController> controller;
};

} // namespace qv::test
