#include "app/renderer/gl/glErrors.h"
#include "app/renderer/core/Sampler.h"
#include "tests/app/renderer/support/GLTestContext.h"
#include "tests/support/TestFolders.h"
#include "toolbox/logger/log.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace app::renderer;

namespace {

QString logPath() { return qv::test::privateRoot() + QStringLiteral("/logs/gl-errors.txt"); }

// What the process-wide logger wrote since the capture was made.
class LogCapture
{
public:
    LogCapture()
    {
        static const bool initialised = [] {
            toolbox::logger::log::instance().initialize(logPath().toStdString());
            return true;
        }();
        (void)initialised;
        m_start = text().size();
    }

    QString lines() const { return text().mid(m_start); }

private:
    static QString text()
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    int m_start = 0;
};

class GLErrorsTest : public qv::test::GLTest
{
};

// A texture unit past every unit the driver has makes glActiveTexture fail inside the backend's
// sampler binding. The check after that group takes the error off the context and logs it with
// the group's name, once however often the group raises it.
TEST_F(GLErrorsTest, logsAnErrorOnceNamingTheBackendCall)
{
#ifdef QT_NO_DEBUG
    GTEST_SKIP() << "the checks are compiled into debug builds only";
#else
    const LogCapture log;
    const Sampler sampler(makeFramebuffer(QSize(2, 2)), 0);
    for (int i = 0; i < 3; ++i)
        backend().bindSampler(sampler, 100000, nullptr);

    EXPECT_EQ(gl().glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(gl::glErrorsRead() - m_glErrorsAtStart, 3);
    const QString lines = log.lines();
    EXPECT_EQ(lines.count(QStringLiteral("OpenGL error")), 1) << lines.toStdString();
    EXPECT_TRUE(
        lines.contains(QStringLiteral("OpenGL error GL_INVALID_ENUM after GLBackend::bindSampler")))
        << lines.toStdString();
    m_glErrorsAtStart = gl::glErrorsRead(); // raised on purpose: not a fault for TearDown
#endif
}

} // namespace
