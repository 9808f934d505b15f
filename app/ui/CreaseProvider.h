#pragma once

#include <QList>
#include <QObject>

#include <memory>

namespace app::model {
class Curve2d;
} // namespace app::model

namespace app::ui {

// The creases of one name as one editable fold angle for QML: the first crease stands for the
// group, and a new angle goes to every crease of it as one undo step. Made by
// CreaseListProvider, its parent. GUI thread.
class CreaseProvider : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(float angle READ angle WRITE setAngle NOTIFY angleChanged)

public:
    // Throws std::runtime_error for an empty list.
    explicit CreaseProvider(const QList<std::shared_ptr<app::model::Curve2d>> &creases);

    QString name() const;
    // Degrees.
    float angle() const;
    // Does nothing when the first crease already has this angle.
    void setAngle(float angle);

signals:
    void angleChanged();

private:
    QList<std::shared_ptr<app::model::Curve2d>> m_creases;
};

} // namespace app::ui
