/*
 * Anchors the exception's virtual table and type information in one object file.
 */
#include "toolbox/error/exception.h"

namespace toolbox::error {

exception::~exception() = default;

} // namespace toolbox::error
