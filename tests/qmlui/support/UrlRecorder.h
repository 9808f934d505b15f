#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace qv::test {

// Records what a page opens through Qt.openUrlExternally, once registered as the handler of a
// scheme with QDesktopServices::setUrlHandler(scheme, &recorder, "open").
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace qv::test
