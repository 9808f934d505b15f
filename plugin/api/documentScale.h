#pragma once

namespace api {

// The current document's scale factor: what the host reports in the builds for hosts 25 and
// later, 1 when that read fails or gives no factor above 0; always 1 in older builds.
double documentScale();

} // namespace api
