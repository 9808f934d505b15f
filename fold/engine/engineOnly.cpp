// Engine code folds on worker threads and is shared with tools that have no display:
// it must never depend on a Qt GUI module.
#if defined(QT_GUI_LIB) || defined(QT_WIDGETS_LIB) || defined(QT_QUICK_LIB)
#error "fold/ is engine code and must not link Qt GUI modules"
#endif
