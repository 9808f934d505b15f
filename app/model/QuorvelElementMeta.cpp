/*
 * Every setter here drops a write equal to the held value, and otherwise stores first and emits
 * after, so a slot that reads back gets the new value. The running operation is held weakly, with
 * one connection that reports its destruction.
 */
#include "app/model/QuorvelElementMeta.h"

namespace app::model {
namespace {

// Zero could pass for a measured size; a negative length cannot.
toolbox::paper::universal_t notMeasured()
{
    return { -1.0L, toolbox::physical::units::Centimeters };
}

} // namespace

QuorvelElementMeta::QuorvelElementMeta()
    : m_width(notMeasured())
    , m_length(notMeasured())
    , m_height(notMeasured())
{ }

QuorvelElementMeta::~QuorvelElementMeta() = default;

void QuorvelElementMeta::setLastUri(const QString &uri)
{
    if (uri == m_lastUri)
        return;
    m_lastUri = uri;
    emit lastUriChanged();
}

void QuorvelElementMeta::setCurrentOperation(QObject *operation)
{
    // A destroyed operation already reads as null here, so clearing it afterwards returns early
    // and emits no second signal.
    if (operation == m_currentOperation.data())
        return;
    // Without this, the former operation's later destruction would announce a change while another
    // one is current.
    disconnect(m_operationGone);
    m_currentOperation = operation;
    // An operation that is destroyed without being cleared must not block the next one.
    if (operation)
        m_operationGone = connect(
            operation, &QObject::destroyed, this, [this] { emit currentOperationChanged(); });
    emit currentOperationChanged();
}

void QuorvelElementMeta::setWidth(const toolbox::paper::universal_t &width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit widthChanged();
}

void QuorvelElementMeta::setLength(const toolbox::paper::universal_t &length)
{
    if (length == m_length)
        return;
    m_length = length;
    emit lengthChanged();
}

void QuorvelElementMeta::setHeight(const toolbox::paper::universal_t &height)
{
    if (height == m_height)
        return;
    m_height = height;
    emit heightChanged();
}

} // namespace app::model
