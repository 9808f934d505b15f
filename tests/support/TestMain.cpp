// Shared main of the GoogleTest programs. Before any test runs it gives the process a
// private home with folders for settings, data, caches and temporary files, makes floating-point
// faults trap where they happen, and creates the QCoreApplication that Qt classes expect (a
// QApplication for widget tests, a QGuiApplication for OpenGL tests).

#include <gtest/gtest.h>

#include <QCoreApplication>
#if defined(QV_TEST_WITH_WIDGETS)
#include <QApplication>
#elif defined(QV_TEST_WITH_GL)
#include <QGuiApplication>
#endif
#include <QDir>
#include <QTemporaryDir>

#include <cfenv>

#if defined(QV_TEST_WITH_GL)
#include <xcb/xcb.h>

#include <chrono>
#include <thread>

namespace {

// A connection to the display once it takes one, or null when it has taken none for 10 s. An
// Xvfb started without -noreset (xvfb-run's default) resets itself whenever its last client
// leaves and refuses the connections made meanwhile, where Qt's platform plugin would abort the
// test program. Held while the tests run, it keeps the display from resetting under them: the
// offscreen platform of the QML page tests connects only as it makes its first OpenGL context.
xcb_connection_t *connectionToDisplay()
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(connection))
            return connection;
        xcb_disconnect(connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

} // namespace
#endif

int main(int argc, char **argv)
{
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/qv-test-XXXXXX"));
    if (!root.isValid()) {
        fprintf(stderr, "cannot create the private test folder\n");
        return 2;
    }
    const QString base = root.path();
    for (const char *sub : { "config", "data", "cache", "tmp", "home" })
        QDir(base).mkpath(QString::fromLatin1(sub));
    qputenv("QV_TEST_ROOT", base.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (base + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("TMPDIR", (base + QStringLiteral("/tmp")).toLocal8Bit());
    // The desktop and documents folders that file dialogs suggest lie under the home: a test
    // must not see, nor write to, the user's own. The display's key stays where it was.
    if (qEnvironmentVariableIsEmpty("XAUTHORITY") && !qEnvironmentVariableIsEmpty("HOME"))
        qputenv("XAUTHORITY", qgetenv("HOME") + "/.Xauthority");
    qputenv("HOME", (base + QStringLiteral("/home")).toLocal8Bit());

#if defined(QV_TEST_WITH_WIDGETS) || defined(QV_TEST_WITH_GL)
    // Widget tests also run where there is no display at all (a test listing, a plain shell);
    // OpenGL tests then fail for want of a context.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif

#if defined(QV_TEST_OFFSCREEN_WINDOWS)
    // A QML page's items get keyboard focus only while its window is the focus window, and test
    // processes share one X display, where any of them may take the input focus from another.
    // QML page tests therefore draw on the offscreen platform, which keeps the focus window per
    // process and still makes its OpenGL contexts on the display.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif

// Mesa's llvmpipe raises floating-point exceptions in its own code, so OpenGL tests run
// without the traps.
#if defined(__GLIBC__) && !defined(NDEBUG) && !defined(QV_TEST_WITH_GL)
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
#endif

#if defined(QV_TEST_WITH_GL)
    // OpenGL contexts are made on the display, whatever the platform of the windows.
    xcb_connection_t *const heldDisplay
        = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : connectionToDisplay();
#endif

    QCoreApplication::setOrganizationName(QStringLiteral("Quillbarrow"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorvel"));
#if defined(QV_TEST_WITH_WIDGETS)
    QApplication app(argc, argv);
#elif defined(QV_TEST_WITH_GL)
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#if defined(QV_TEST_WITH_GL)
    if (heldDisplay)
        xcb_disconnect(heldDisplay);
#endif
    return result;
}
