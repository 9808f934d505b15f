#pragma once

#include <QString>

#include <functional>

class QObject;
class QUrl;
class QWidget;

namespace ui {

// Shows that an open failed: `failure` (a sentence ending "Its path:" or "Its address:") over
// `location`, the path or address, which the user can select and copy.
using OpenFailureBox = std::function<void(const QString &failure, const QString &location)>;

// What a failure box names: a local file or folder by its path in native separators, anything
// else by its address.
QString locationOf(const QUrl &url);

// The one way the program opens an address, a file or a folder outside itself (a browser, the
// file manager): hands `url` to the desktop through the platform (IPlatformUi::openUrl), and when
// the desktop cannot open it calls `showFailure` with `failure` and the location; when it did
// open it, `opened` (may be empty). Either runs always from the event loop and never once
// `context` is gone. A new opener of any kind goes through here: the test `external_opens` lists
// the callers and fails on a bypass. GUI thread.
void openExternally(const QUrl &url, const QString &failure, const QObject *context,
    OpenFailureBox showFailure, std::function<void()> opened = {});

// The failure box of code that has no page to show it: critical, titled with the application's
// name, modal to `parent` (none: to the application), with one button titled `ok`.
OpenFailureBox failureAlert(QWidget *parent, const QString &ok);

} // namespace ui
