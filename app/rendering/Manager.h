#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

namespace app::model {
class QuorvelDocument;
} // namespace app::model

namespace app::rendering {

class IRenderer;

// The final renderers and image formats that the "Render Scene" popup offers, and the factory
// of a renderer for the open document. Made once by the application controller and shown to
// QML as its `rendering`. GUI thread.
class Manager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList renderers READ renderers CONSTANT)
    Q_PROPERTY(QVariantList imageFormats READ imageFormats CONSTANT)

public:
    using DocumentSource = std::function<std::shared_ptr<app::model::QuorvelDocument>()>;
    struct sRendererInfo
    {
        QString title; // translated
        // A new renderer, owned by the caller.
        std::function<IRenderer *(const std::shared_ptr<app::model::QuorvelDocument> &)> factory;
    };

    // `document` gives the open document.
    explicit Manager(DocumentSource document, QObject *parent = nullptr);
    ~Manager() override;

    QStringList renderers() const;
    // [title, suffix] string lists, sorted by title.
    QVariantList imageFormats() const;

    // A new renderer of the list's entry `idx` for the open document, owned by the QML engine;
    // null for an index outside the list.
    Q_INVOKABLE app::rendering::IRenderer *make(int idx);

    // Appends an entry to the list; made before QML first reads `renderers`, as the tests do
    // with their stand-in renderers.
    void add(sRendererInfo info);

private:
    DocumentSource m_document;
    std::vector<sRendererInfo> m_renderers;
};

} // namespace app::rendering
