#pragma once

class QObject;

namespace toolbox::qt::ui {

// Hands an object that C++ owns (a store held by shared pointers, a result held by its
// operation) to QML: the script engine never deletes it. Needed where an invokable returns the
// object, which alone would give it to the engine's collector; a property read keeps the
// object C++-owned. A null object is left alone. GUI thread.
void keepOnApplicationSide(QObject *object);

} // namespace toolbox::qt::ui
