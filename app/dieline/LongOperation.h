#pragma once

#include "app/common/Result.h"
#include "app/model/QuorvelElement.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

namespace app::dieline {

// One push or pull as the user interface sees it: the text shown while it runs, then its
// result and element, announced by exactly one `done`. Made by the dieline manager without a
// parent and owned by the script engine that received it; it holds its element weakly, so an
// element deleted meanwhile reads as null. GUI thread.
class LongOperation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *result READ result CONSTANT)
    Q_PROPERTY(app::model::QuorvelElement *element READ element CONSTANT)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(bool created READ created WRITE setCreated NOTIFY createdChanged)
    Q_PROPERTY(bool canceled READ canceled NOTIFY canceledChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)

public:
    explicit LongOperation(app::model::QuorvelElement *element = nullptr);
    ~LongOperation() override;

    // A success result until the operation is done; kept by the application side.
    QObject *result() const;
    std::shared_ptr<aux::Result> resultPtr() const { return m_result; }
    app::model::QuorvelElement *element() const;
    // Whether the operation was made for an existing element (which may be gone by now).
    bool forExistingElement() const { return m_forExistingElement; }

    QString description() const { return m_description; }
    void setDescription(const QString &description);
    bool created() const { return m_created; }
    void setCreated(bool created);
    bool canceled() const { return m_canceled; }
    bool isDone() const { return m_done; }
    // How far the transfer has come, from 0 to 1; -1 while its provider has not said.
    double progress() const { return m_progress; }
    void setProgress(double progress);

    // Stores the outcome and emits `done`; false, and nothing changes, once the operation is
    // done already (by an earlier completion or by `cancel`).
    bool finish(const std::shared_ptr<aux::Result> &result, app::model::QuorvelElement *element);

    // Ends the operation as cancelled by the user. The dieline manager then tells the provider
    // to give the transfer up; a provider that cannot stop has its later answer dropped.
    Q_INVOKABLE void cancel();

signals:
    void done();
    void descriptionChanged();
    void createdChanged();
    void canceledChanged();
    void progressChanged();

private:
    void setResult(const std::shared_ptr<aux::Result> &result);

    std::shared_ptr<aux::Result> m_result;
    // Results replaced meanwhile stay alive: the script engine may still hold them.
    std::vector<std::shared_ptr<aux::Result>> m_retired;
    QPointer<app::model::QuorvelElement> m_element;
    QString m_description;
    bool m_created = false;
    bool m_canceled = false;
    double m_progress = -1;
    bool m_done = false;
    bool m_forExistingElement = false;
};

} // namespace app::dieline
