#pragma once

#include "toolbox/qt/model/SubmodelsList.h"
#include "toolbox/qt/model/animation/Key.h"

#include <QByteArray>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace toolbox::qt::model {
class access_point;
}

namespace toolbox::qt::model::animation {

// Blends two key values of one Qt meta type. Implementations are shared between animations
// and threads; they keep no state beyond their name and curve.
class IKeyInterpolator
{
public:
    virtual ~IKeyInterpolator() = default;
    // UTF-8; unique among the interpolators registered for valueType().
    virtual QByteArray name() const = 0;
    // `fraction` runs from 0 (at `from`) towards 1 (at `to`).
    virtual QVariant interpolate(
        const QVariant &from, const QVariant &to, double fraction) const = 0;
    virtual int valueType() const = 0;
};

using IKeyInterpolatorPtr = std::shared_ptr<IKeyInterpolator>;

// Key values to and from T: a variant of exactly T's type gives its value, any other is
// converted by Qt, and one that does not convert counts as zero.
template <typename T> struct VariantTransformer
{
    static T fromVariant(const QVariant &value)
    {
        if (value.userType() == qMetaTypeId<T>())
            return value.value<T>();
        QVariant converted = value;
        return converted.convert(qMetaTypeId<T>()) ? converted.value<T>() : T();
    }
    static QVariant toVariant(const T &value) { return QVariant::fromValue(value); }
};

// An interpolator made of a name and a curve over T.
template <typename T, typename Transformer = VariantTransformer<T>>
class KeyInterpolator : public IKeyInterpolator
{
public:
    using function_t = std::function<T(const T &from, const T &to, double fraction)>;

    KeyInterpolator(QByteArray name, function_t function)
        : m_name(std::move(name))
        , m_function(std::move(function))
    { }

    QByteArray name() const override { return m_name; }
    QVariant interpolate(const QVariant &from, const QVariant &to, double fraction) const override
    {
        return Transformer::toVariant(
            m_function(Transformer::fromVariant(from), Transformer::fromVariant(to), fraction));
    }
    int valueType() const override { return qMetaTypeId<T>(); }

private:
    QByteArray m_name;
    function_t m_function;
};

// The process-wide registry of interpolators, by value meta type and then by name (byte-wise
// order). It only grows. Not guarded: filled and read on the GUI thread.
class Interpolation
{
public:
    static Interpolation &instance();

    // Throws toolbox::error::exception when `name` is already taken for `metaTypeId`.
    void registerInterpolator(
        const QByteArray &name, int metaTypeId, IKeyInterpolatorPtr interpolator);
    // An empty name picks the first interpolator of the type in name order; empty when none.
    IKeyInterpolatorPtr findInterpolator(int metaTypeId, const QByteArray &name) const;
    // "int.smooth", "float.smooth", "double.smooth"; throws when called a second time.
    static void registerDefaultInterpolations();

    // from + (to - from) * fraction, for T in int, float and double.
    template <typename T> static T linear(const T &from, const T &to, double fraction);
    // linear() with the fraction eased by a quarter sine: fast start, gentle arrival.
    template <typename T> static T smooth(const T &from, const T &to, double fraction);

private:
    Interpolation() = default;

    std::map<int, std::map<QByteArray, IKeyInterpolatorPtr>> m_interpolators;
};

template <> int Interpolation::linear<int>(const int &from, const int &to, double fraction);
template <> float Interpolation::linear<float>(const float &from, const float &to, double fraction);
template <>
double Interpolation::linear<double>(const double &from, const double &to, double fraction);
template <> int Interpolation::smooth<int>(const int &from, const int &to, double fraction);
template <> float Interpolation::smooth<float>(const float &from, const float &to, double fraction);
template <>
double Interpolation::smooth<double>(const double &from, const double &to, double fraction);

// The keys of one key path of the document's root: a list of Key items and the name of the
// interpolator that blends between them. Keys are consulted in time order; the order is rebuilt
// whenever the list or a key changes. Document (GUI) thread.
class Animation : public SubmodelsList
{
    Q_OBJECT
    Q_PROPERTY(QString keyPath READ constKeyPath NOTIFY keyPathChanged)
    Q_PROPERTY(QString interpolator READ interpolator NOTIFY interpolatorChanged)

public:
    Q_INVOKABLE Animation(toolbox::qt::model::Document *doc, QString keyPath);
    Q_INVOKABLE explicit Animation(toolbox::qt::model::Document *doc);
    ~Animation() override;

    QString constKeyPath() const;
    QString interpolator() const;

    // The cached interpolator, else the one named by `interpolator` for the type of the
    // animated value (the type's first when unnamed). Throws when there is none.
    IKeyInterpolatorPtr interpolationFunction();
    void setInterpolationFunction(const IKeyInterpolatorPtr &interpolator);

    // The animated value at `t`; the document's own value is the value at time 0.
    QVariant variantForTime(time_t t);
    // One undo step: the new key's own set-up is not recorded. Keys at equal times coexist.
    void addKeyVariant(time_t t, const QVariant &value);
    // Removes the first key in list order at exactly `t`.
    bool removeKey(time_t t);

    // DataStore
    void notifyUpdated() override;
    // SubmodelsList
    bool validateItemType(const DataStorePtr &item) override;

signals:
    void keyPathChanged(QPrivateSignal);
    void interpolatorChanged(QPrivateSignal);

protected:
    // DataStore
    void dataPropertyUpdated(const QString &key) override;

private:
    access_point animatedValue() const;
    void rebuildKeyOrder();

    IKeyInterpolatorPtr m_interpolator;
    std::vector<Key *> m_keysInTime; // the Key items, not owned, ascending by time
};

using AnimationPtr = std::shared_ptr<Animation>;
using AnimationConstPtr = std::shared_ptr<const Animation>;

} // namespace toolbox::qt::model::animation
