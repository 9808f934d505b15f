#pragma once

#include "toolbox/physical/units.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

namespace toolbox::qt::model {
class DataStore;
class PathListener;
} // namespace toolbox::qt::model

namespace toolbox::qt::ui {

class DataTransformer;

// What a QML numeric field binds to: one value of a bound object offered as `value`, with the
// unit, decimals and step the field should use. A paper length is shown as a number in the
// display unit of DataProvidersManager and written back as a length of that unit. Made by the
// application, which calls setupTransformer() once and hands the provider to the QML engine
// that owns it. The bound object is not kept alive: once it is gone `value` reads 0 and writes
// are dropped. GUI thread.
class DataProviderBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ getValue WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString units READ getUnits NOTIFY unitsChanged)
    Q_PROPERTY(int precision READ getPrecision NOTIFY precisionChanged)
    Q_PROPERTY(double step READ getStep NOTIFY stepChanged)
    Q_PROPERTY(double scale READ getScale CONSTANT)

public:
    // `options` may hold "precision", "step" and "scale"; each replaces its default.
    DataProviderBase(QObject *target, const QString &name, const QVariantMap &options);
    ~DataProviderBase() override;

    QVariant getValue() const;
    void setValue(const QVariant &value);
    // "??" unless the value is a paper length, else the display unit: "pt", "mm", "cm", "in".
    QString getUnits() const;
    // One decimal more, and a tenth of the step, for the coarse units cm and in.
    int getPrecision() const;
    double getStep() const;
    // For the field to apply; the provider does not.
    double getScale() const { return m_scale; }

    virtual QVariant toInterface(const QVariant &value) const;
    virtual QVariant toModel(const QVariant &value) const;

protected:
    // Called only while the target is alive, except by setupTransformer().
    virtual QVariant read() const = 0;
    virtual void write(const QVariant &value) = 0;

public:
    // Decides once, from the value at this moment, whether the provider shows a paper length.
    virtual void setupTransformer();

signals:
    void valueChanged();
    void unitsChanged();
    void precisionChanged();
    void stepChanged();

protected slots:
    void onSystemUnitsChanged();

protected:
    QObject *target() const { return m_target.data(); }
    const QString &name() const { return m_name; }

private:
    // The current display unit's row of the unit table.
    static const physical::units::sUnitInfo &shownUnit();

    bool m_initialized = false;
    QPointer<QObject> m_target;
    QString m_name;
    bool m_isPaper = false;
    std::shared_ptr<DataTransformer> m_transformer;
    qint32 m_precision = 2;
    double m_step = 1.0;
    double m_scale = 1.0;
};

// A provider of one key of a data store: a property name, or name[i] for an entry of a list
// property. Changes at the key, made by anyone, are announced through a path listener.
class DataProvider : public DataProviderBase
{
    Q_OBJECT
    Q_PROPERTY(QVariant minBound READ getMinBound NOTIFY minBoundChanged)
    Q_PROPERTY(QVariant maxBound READ getMaxBound NOTIFY maxBoundChanged)

public:
    // Throws when the key names no property of `store`.
    DataProvider(model::DataStore *store, const QString &key, const QVariantMap &options);
    ~DataProvider() override;

    // The bounds in the display unit; 0 and 1 once the store is gone.
    QVariant getMinBound() const;
    QVariant getMaxBound() const;

    // Null once the store is gone.
    model::DataStore *store();
    const model::DataStore *store() const;

signals:
    // Declared for QML bindings; bounds never change.
    void minBoundChanged();
    void maxBoundChanged();

protected:
    QVariant read() const override;
    void write(const QVariant &value) override;

private:
    std::shared_ptr<model::PathListener> m_listener;
};

} // namespace toolbox::qt::ui
