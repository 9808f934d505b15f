#pragma once

#include "toolbox/paper/paper.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace app::model {
Q_NAMESPACE

// Where an element's folded geometry stands, as the geometry service last reported it.
enum QuorvelGeometryStatus { Processing = 0, OK = 1, Error = 2, Warning = 3 };
Q_ENUM_NS(QuorvelGeometryStatus)

// What the user interface keeps about an element beside its saved data: where its dieline
// last came from or went to, the operation running on it, and the measured size of the folded
// box (-1 cm while not measured). Never saved, never undoable. Created with its element and
// owned by it; GUI thread (the element's).
class QuorvelElementMeta : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString lastUri READ lastUri WRITE setLastUri NOTIFY lastUriChanged)
    Q_PROPERTY(QObject *currentOperation READ currentOperation WRITE setCurrentOperation NOTIFY
            currentOperationChanged)
    Q_PROPERTY(toolbox::paper::universal_t width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(toolbox::paper::universal_t length READ length WRITE setLength NOTIFY lengthChanged)
    Q_PROPERTY(toolbox::paper::universal_t height READ height WRITE setHeight NOTIFY heightChanged)

public:
    QuorvelElementMeta();
    ~QuorvelElementMeta() override;

    QString lastUri() const { return m_lastUri; }
    void setLastUri(const QString &uri);

    // Null when none runs, also once the operation object has been destroyed.
    QObject *currentOperation() const { return m_currentOperation.data(); }
    void setCurrentOperation(QObject *operation);

    // Folded size along the scene's y axis.
    toolbox::paper::universal_t width() const { return m_width; }
    void setWidth(const toolbox::paper::universal_t &width);
    // Along the scene's x axis.
    toolbox::paper::universal_t length() const { return m_length; }
    void setLength(const toolbox::paper::universal_t &length);
    // Along the scene's z axis.
    toolbox::paper::universal_t height() const { return m_height; }
    void setHeight(const toolbox::paper::universal_t &height);

signals:
    void lastUriChanged();
    void currentOperationChanged();
    void widthChanged();
    void lengthChanged();
    void heightChanged();

private:
    QString m_lastUri;
    QPointer<QObject> m_currentOperation;
    QMetaObject::Connection m_operationGone;
    toolbox::paper::universal_t m_width;
    toolbox::paper::universal_t m_length;
    toolbox::paper::universal_t m_height;
};

using QuorvelElementMetaPtr = std::shared_ptr<QuorvelElementMeta>;

} // namespace app::model
