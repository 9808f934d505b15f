// Compiled into every library of the model tier (cmake/QvTargets.cmake): stores, documents and
// everything made of them work without a user interface (tests, the batch fold, tools), so
// they may use Qt Core, Gui and the non-UI modules, never Widgets, Qml or Quick.
#if defined(QT_QML_LIB) || defined(QT_QUICK_LIB)
#error "model-tier library links Qt Qml or Quick: move the QML-facing part to the ui tier"
#endif

// Qt 5 keeps QUndoStack and QUndoCommand in Qt Widgets: the toolbox, whose documents record undo
// commands, links it for those two classes alone (QV_WIDGETS_FOR_UNDO_ONLY); nothing else may.
#if defined(QT_WIDGETS_LIB) && !defined(QV_WIDGETS_FOR_UNDO_ONLY)
#error "model-tier library links Qt Widgets: move the widget part to the ui tier"
#endif
