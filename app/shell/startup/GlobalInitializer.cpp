/*
 * Sets Qt's process-wide defaults when made and, when destroyed, ends what the program started,
 * the image library only if it was used.
 */
#include "app/shell/startup/GlobalInitializer.h"

#include "app/shell/controller/AppController.h"
#include "app/shell/startup/registerAppTypes.h"

#include <FreeImage.h>
#include <QCoreApplication>
#include <QSurfaceFormat>

GlobalInitializer::GlobalInitializer()
{
    QSurfaceFormat format;
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSwapInterval(1);
    QSurfaceFormat::setDefaultFormat(format);

    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
    // Qt reads this attribute while it constructs the application object; set later, it has no
    // effect.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);

    qputenv("QT_MAC_DISABLE_FOREGROUND_APPLICATION_TRANSFORM", "true");
    qputenv("QML_DISABLE_DISK_CACHE", "true");

    registerAppTypes();
}

GlobalInitializer::~GlobalInitializer()
{
    // The controller goes first, while the Qt application object still exists.
    AppController::releaseInstance();
    // False in a run that never called initImageLibrary, so start and end stay paired.
    if (m_imageLibrary)
        FreeImage_DeInitialise();
    qInstallMessageHandler(nullptr);
}

void GlobalInitializer::initImageLibrary()
{
    if (m_imageLibrary)
        return;
    FreeImage_Initialise();
    m_imageLibrary = true;
}
