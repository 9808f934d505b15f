#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

// A batch fold of start-up mode 2: turns a dieline file named by the options into model files
// without any window. The runner makes one, calls `setParams` and then `run` once, and drops it
// afterwards. Main thread.
class CommandLineFold
{
public:
    virtual ~CommandLineFold() = default;

    // Reads and checks the options; throws Exception on a missing or bad option.
    virtual void setParams(const QMap<QString, QVariant> &options, const QStringList &positionals)
        = 0;
    // The whole fold; true when the fold reported at least one problem. Failures throw.
    virtual bool run() = 0;
};
