#pragma once

#include "toolbox/paper/paper.h"

class QVariant;

namespace toolbox::qt::ui {

// Turns a model value into what a QML field shows and back. The base passes values through
// unchanged. Owned by the value provider that installed it; GUI thread.
class DataTransformer
{
public:
    virtual ~DataTransformer();

    virtual QVariant toInterface(const QVariant &value) const;
    virtual QVariant toModel(const QVariant &value) const;
};

// Shows a paper length of type T as a plain number in the current display unit, and turns a
// typed number into a length of that unit, so a value entered in cm stays a cm value. The
// display unit is read at each call: a unit change needs no new transformer.
template <typename T> class DataTransformer_CurrentUnits : public DataTransformer
{
public:
    // The length in the display unit as a double; NaN for an empty length or another type.
    QVariant toInterface(const QVariant &value) const override;
    // A T holding the number in the display unit only. Input that is not a finite number
    // becomes 0, so the model never receives a length without a value.
    QVariant toModel(const QVariant &value) const override;
};

extern template class DataTransformer_CurrentUnits<paper::universal_t>;
extern template class DataTransformer_CurrentUnits<paper::multi_t>;

} // namespace toolbox::qt::ui
