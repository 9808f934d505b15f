#pragma once

namespace app::renderer::gl {

// Debug builds: reads glGetError on the current context after a group of OpenGL calls and logs
// each error with `call`, the group's name, the first time that group raises it, so a fault
// repeated every frame leaves one line. Release builds compile it to nothing. Any thread with a
// current context; without one it does nothing.
#ifndef QT_NO_DEBUG
void checkGlErrors(const char *call);
// The errors the checks have read in this process, logged or not. A check takes an error off
// the context before a test's own glGetError could see it: GL tests compare this count too.
int glErrorsRead();
#else
inline void checkGlErrors(const char *) { }
#endif

} // namespace app::renderer::gl
