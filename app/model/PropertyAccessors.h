#pragma once

#include "app/model/sMatrix4x4.h"
#include "fold/engine/FoldingParameters.h"
#include "fold/engine/QuorvelVersion.h"
#include "toolbox/paper/paper.h"

#include <QColor>
#include <QVariant>

namespace toolbox::qt::model {
class DataStore;
}

// Read and write store properties whose values are model-specific types. A read of a value
// that is neither that type nor convertible to it gives the type's "nothing": Off, V1, the
// all-zero matrix, the empty length, an invalid colour.
namespace app::model {

using toolbox::qt::model::DataStore;

QVariant qvariantFromPaperFlute(quorvel::PaperFluteSimulation flute);
quorvel::PaperFluteSimulation qvariantToPaperFlute(const QVariant &value);
void setFluteProperty(DataStore &store, const QString &key, quorvel::PaperFluteSimulation flute);
quorvel::PaperFluteSimulation propertyAsFlute(const DataStore &store, const QString &key);

quorvel::QuorvelVersion qvariantToQuorvelVersion(const QVariant &value);
quorvel::QuorvelVersion propertyAsEngineVersion(const DataStore &store, const QString &key);

sMatrix4x4 qvariantToMatrix4x4(const QVariant &value);
void setMatrixProperty(DataStore &store, const QString &key, const sMatrix4x4 &matrix);
sMatrix4x4 propertyAsMatrix4x4(const DataStore &store, const QString &key);

toolbox::paper::universal_t propertyAsUniversal(const DataStore &store, const QString &key);
QColor propertyAsColor(const DataStore &store, const QString &key);

} // namespace app::model

namespace quorvel {
QVariant variantFromQuorvelVersion(QuorvelVersion version);
} // namespace quorvel

Q_DECLARE_METATYPE(quorvel::QuorvelVersion)
Q_DECLARE_METATYPE(quorvel::PaperFluteSimulation)
