#pragma once

#include <QObject>

// Sets what must hold before the Qt application object exists (surface format, high-DPI
// attributes, environment, type registrations) and, when destroyed at the very end, releases
// the process-wide services while the Qt application object still exists. Owned by
// `Application`; context object of the start-up's connections. Main thread.
class GlobalInitializer : public QObject
{
    Q_OBJECT

public:
    GlobalInitializer();
    ~GlobalInitializer() override;

    // Starts the image library for the windowed program; the destructor ends it again.
    void initImageLibrary();

private:
    bool m_imageLibrary = false;
};
