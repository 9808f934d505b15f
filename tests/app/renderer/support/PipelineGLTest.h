#pragma once

#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/app/renderer/support/TestPipeline.h"

#include <memory>

namespace qv::test {

// Base of GL test cases that draw through the test pipeline: a fresh context from the fixture
// `Base` (GLTest or one of its tiers), the pipeline made on its backend and an orthographic frame
// of it (GLTest::orthoFrame). A case that holds GPU objects of its own releases them in its
// TearDown before calling this one's, which releases the frame and the pipeline while the
// context is still current.
template <typename Base> class PipelineGLTestOn : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure())
            return;
        pipeline = std::make_shared<TestPipeline>(this->backend());
        frame = this->orthoFrame(pipeline);
    }

    void TearDown() override
    {
        frame.reset();
        pipeline.reset();
        Base::TearDown();
    }

    std::shared_ptr<TestPipeline> pipeline;
    app::renderer::RenderingParamsPtr frame;
};

using PipelineGLTest = PipelineGLTestOn<GLTest>;

} // namespace qv::test
