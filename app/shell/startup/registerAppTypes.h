#pragma once

// Makes every type that crosses a queued signal, a QVariant, a stored setting or the QML
// boundary known to Qt under the names the application looks up, and the QML module
// "Quorvel" 1.0 (but for the preview item, which the main window registers). The first call
// registers, later ones do nothing. Call before any QML loads; main thread.
void registerAppTypes();
