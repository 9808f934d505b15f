#pragma once

#include "tests/app/renderer/support/GLTestContext.h"

namespace qv::bench {

// The OpenGL context the preview benchmarks draw in, made by their shared main before the
// benchmarks run (GLBenchMain.cpp).
qv::test::GLTestContext &glContext();

} // namespace qv::bench
