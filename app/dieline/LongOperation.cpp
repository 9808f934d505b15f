/*
 * Tracks one transfer until finish or cancel, whichever comes first, settles it; the later call
 * changes nothing. Both store their outcome before emitting, so handlers of done read the final
 * state.
 */
#include "app/dieline/LongOperation.h"

#include "app/common/Result.h"
#include "app/dieline/ProviderResult.h"
#include "toolbox/qt/ui/keepOnApplicationSide.h"

namespace app::dieline {

using toolbox::qt::ui::keepOnApplicationSide;

LongOperation::LongOperation(app::model::QuorvelElement *element)
    : m_result(std::make_shared<aux::Result>())
    , m_element(element)
    , m_forExistingElement(element != nullptr)
{ }

LongOperation::~LongOperation() = default;

QObject *LongOperation::result() const
{
    // The shared pointer owns this object, so the script engine must not take it over and delete
    // it.
    keepOnApplicationSide(m_result.get());
    return m_result.get();
}

app::model::QuorvelElement *LongOperation::element() const
{
    keepOnApplicationSide(m_element.data());
    return m_element.data();
}

void LongOperation::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    emit descriptionChanged();
}

void LongOperation::setProgress(double progress)
{
    // Progress that arrives after the end is dropped, so the last value stays.
    if (progress == m_progress || m_done)
        return;
    m_progress = progress;
    emit progressChanged();
}

void LongOperation::setCreated(bool created)
{
    if (created == m_created)
        return;
    m_created = created;
    emit createdChanged();
}

bool LongOperation::finish(
    const std::shared_ptr<aux::Result> &result, app::model::QuorvelElement *element)
{
    if (m_done)
        return false;
    // Set before any signal, so a handler that calls finish or cancel again returns at once.
    m_done = true;
    setResult(result);
    m_element = element;
    emit done();
    return true;
}

void LongOperation::cancel()
{
    if (m_done)
        return;
    m_done = true;
    setResult(aux::makeResult(QStringLiteral("Operation cancelled"),
        QStringLiteral("The operation has been cancelled by the user")));
    m_canceled = true;
    emit canceledChanged();
    emit done();
}

void LongOperation::setResult(const std::shared_ptr<aux::Result> &result)
{
    // A null result keeps the current one, which is the initial success if nothing replaced it.
    if (!result || result == m_result)
        return;
    m_retired.push_back(m_result);
    m_result = result;
}

} // namespace app::dieline
