#include "app/renderer/gl/glErrors.h"
#include "app/renderer/core/Sampler.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/ProcessLog.h"

#include <gtest/gtest.h>

using namespace app::renderer;

namespace {

class GLErrorsTest : public qv::test::GLTest
{
};

// A texture unit past every unit the driver has makes glActiveTexture fail inside the backend's
// sampler binding. The check after that group takes the error off the context and logs it with
// the group's name, once in the process however often the group raises it.
TEST_F(GLErrorsTest, logsAnErrorOnceNamingTheBackendCall)
{
#ifdef QT_NO_DEBUG
    GTEST_SKIP() << "the checks are compiled into debug builds only";
#else
    const qv::test::LogCapture log;
    const Sampler sampler(makeFramebuffer(QSize(2, 2)), 0);
    for (int i = 0; i < 3; ++i)
        backend().bindSampler(sampler, 100000, nullptr);

    EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(gl::glErrorsRead() - m_glErrorsAtStart, 3);
    // Once in the process: a run of this test after an earlier one in the same process finds
    // the line that run logged, and adds none.
    const QString line
        = QStringLiteral("OpenGL error GL_INVALID_ENUM after GLBackend::bindSampler");
    const QString logged = qv::test::processLogText();
    EXPECT_EQ(logged.count(line), 1) << logged.toStdString();
    const QString lines = log.added();
    EXPECT_EQ(lines.count(QStringLiteral("OpenGL error")), lines.count(line))
        << lines.toStdString();
    m_glErrorsAtStart = gl::glErrorsRead(); // raised on purpose: not a fault for TearDown
#endif
}

} // namespace
