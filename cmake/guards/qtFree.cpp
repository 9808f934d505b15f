// Compiled into every library of the qtfree tier (cmake/QvTargets.cmake). The fold engines run
// on worker threads and in tools without a display, and the logger and error dispatch are also
// linked by the Illustrator plug-in, which carries no Qt: none of them may use any Qt module.
#if defined(QT_CORE_LIB) || defined(QT_GUI_LIB) || defined(QT_QML_LIB)
#error "qtfree-tier library links a Qt module: keep Qt types in the libraries above it"
#endif
