/*
 * Teaches Qt's meta-type system to stream, compare and convert two fold-engine enumerations and
 * the transform matrix, then registers the store classes. Both ways into an enumeration, the
 * stream reader and the converter from int, go through enumFromNumber, so a number outside the
 * known range is logged and replaced. All of it runs inside the initialiser of one function-local
 * static, after the toolbox's own registration, so a second call of registerModelTypes does
 * nothing.
 */
#include "app/model/registerModelTypes.h"

#include "app/model/Anchor.h"
#include "app/model/Camera.h"
#include "app/model/Curve2d.h"
#include "app/model/CurveSegment2d.h"
#include "app/model/DieDrawing.h"
#include "app/model/Element.h"
#include "app/model/Layer2d.h"
#include "app/model/Material.h"
#include "app/model/Metadata.h"
#include "app/model/Model.h"
#include "app/model/PropertyAccessors.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/QuorvelElementMeta.h"
#include "app/model/RenderingParams.h"
#include "app/model/SceneParams.h"
#include "app/model/UniVector3.h"
#include "app/model/Vector3.h"
#include "toolbox/logger/logstream.h"
#include "toolbox/qt/model/registerStoreType.h"
#include "toolbox/qt/registerMetaTypes.h"

#include <QDataStream>

namespace app::model {
namespace {

// Both enumerations travel as one 32-bit integer. A number outside the enumeration, from a
// damaged or foreign file or a careless caller, becomes `fallback`: an element must never
// select an engine that does not exist.
template <typename Enum, Enum last, Enum fallback> Enum enumFromNumber(qint64 number)
{
    // The test takes the enumerators to run from 0 to `last`. For PaperFluteSimulation, -1 or a
    // number above Vertical becomes Off; an enumerator added after `last` is replaced too until
    // the registration below names it as the new last one.
    if (number >= 0 && number <= last)
        return Enum(number);
    toolbox::logger::warningLine() << "Unknown " << QMetaType::typeName(qMetaTypeId<Enum>())
                                   << " value " << number << " replaced by " << int(fallback);
    return fallback;
}

template <typename Enum, Enum last, Enum fallback> void registerEnum()
{
    // Qt keeps plain function pointers here, so the lambdas cannot capture anything; `last` and
    // `fallback` reach them as template arguments.
    QMetaType::registerStreamOperators(
        qMetaTypeId<Enum>(),
        [](QDataStream &stream, const void *value) {
            stream << qint32(*static_cast<const Enum *>(value));
        },
        [](QDataStream &stream, void *value) {
            // Read into a local integer first, so that the enumeration object is only written
            // after the range check.
            qint32 number = 0;
            stream >> number;
            *static_cast<Enum *>(value) = enumFromNumber<Enum, last, fallback>(number);
        });
    // Lets two QVariants that hold this enumeration be compared by value.
    QMetaType::registerComparators<Enum>();
    QMetaType::registerConverter<Enum, int>([](Enum value) { return int(value); });
    // A QVariant holding the int -1 therefore converts to `fallback`, just as it would when read
    // from a stream.
    QMetaType::registerConverter<int, Enum>(
        [](int number) { return enumFromNumber<Enum, last, fallback>(number); });
}

void saveMatrix(QDataStream &stream, const void *value)
{
    stream << *static_cast<const sMatrix4x4 *>(value);
}

void loadMatrix(QDataStream &stream, void *value) { stream >> *static_cast<sMatrix4x4 *>(value); }

} // namespace

void registerModelTypes()
{
    static const bool registered = [] {
        toolbox::qt::registerMetaTypes();
        registerEnum<quorvel::QuorvelVersion, quorvel::V4, quorvel::V4>();
        registerEnum<quorvel::PaperFluteSimulation, quorvel::Vertical, quorvel::Off>();
        QMetaType::registerStreamOperators(qMetaTypeId<sMatrix4x4>(), &saveMatrix, &loadMatrix);
        // Only equality is registered: the matrix has an operator== but no ordering, which
        // registerComparators would also require.
        QMetaType::registerEqualsComparator<sMatrix4x4>();

        using toolbox::qt::model::registerStoreType;
        // Value stores first: the classes after them hold them in pointer-typed properties.
        registerStoreType<Vector2>();
        registerStoreType<Vector3>();
        registerStoreType<UniVector3>();
        registerStoreType<CurveSegment2d>();
        registerStoreType<Curve2d>();
        registerStoreType<Layer2d>();
        registerStoreType<Anchor>();
        registerStoreType<DieDrawing>();
        registerStoreType<Material>();
        registerStoreType<Element>();
        registerStoreType<QuorvelElement>();
        registerStoreType<QuorvelElementMeta>();
        registerStoreType<Camera>();
        registerStoreType<RenderingParams>();
        registerStoreType<Metadata>();
        registerStoreType<SceneParams>();
        registerStoreType<Model>();
        registerStoreType<QuorvelDocument>();
        return true;
    }();
    (void)registered;
}

} // namespace app::model
