/*
 * Stores the identifier given at construction and gives applyParameters an empty default body.
 */
#include "app/dieline/Dieline.h"

namespace app::dieline {

Dieline::Dieline(const DielineId &id)
    : m_id(id)
{ }

Dieline::~Dieline() = default;

void Dieline::applyParameters(const std::shared_ptr<app::model::QuorvelElement> &) { }

} // namespace app::dieline
