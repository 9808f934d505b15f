#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>
#include <QVariantList>

namespace qv::test {

// The model object of control tests: a value of any type, a flag and a colour, each a Qt
// property with its change signal. Every write through a setter is recorded (equal values
// too), so a test counts exactly what a control wrote; put() changes a value as another part
// of the program would, unrecorded.
class SyncModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool checked READ checked WRITE setChecked NOTIFY checkedChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    QVariant value() const { return m_value; }
    bool checked() const { return m_checked; }
    QColor color() const { return m_color; }

    void setValue(const QVariant &value)
    {
        writes << value;
        put(value);
    }
    void setChecked(bool checked)
    {
        writes << checked;
        if (checked != m_checked) {
            m_checked = checked;
            emit checkedChanged();
        }
    }
    void setColor(const QColor &color)
    {
        writes << color;
        if (color != m_color) {
            m_color = color;
            emit colorChanged();
        }
    }
    void put(const QVariant &value)
    {
        if (value.userType() == m_value.userType() && value == m_value)
            return;
        m_value = value;
        emit valueChanged();
    }
    void putChecked(bool checked)
    {
        m_checked = checked;
        emit checkedChanged();
    }
    void putColor(const QColor &color)
    {
        m_color = color;
        emit colorChanged();
    }

    QVariantList writes;

signals:
    void valueChanged();
    void checkedChanged();
    void colorChanged();

private:
    QVariant m_value;
    bool m_checked = false;
    QColor m_color { Qt::white };
};

} // namespace qv::test
