#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace toolbox::qt {

class KeyPathListener;

// Several QObject property paths from one root as one `changed` signal: each path's listener
// forwards its change here. Same thread and ownership rules as KeyPathListener.
class KeyMultiListener : public QObject
{
    Q_OBJECT

public:
    // Traces every path at once; throws as KeyPathListener does.
    KeyMultiListener(QPointer<QObject> root, const QStringList &paths);
    ~KeyMultiListener() override;

    // Emits `changed` and calls `onChanged`.
    void notify();

    // Called after every emission of `changed`.
    std::function<void()> onChanged;

signals:
    void changed();

private:
    std::vector<std::shared_ptr<KeyPathListener>> m_listeners;
};

} // namespace toolbox::qt
