#pragma once

#include <QImage>
#include <QQuickItem>
#include <QQuickPaintedItem>

class QSGSimpleTextureNode;

namespace qml {

// Shows a QImage property of an application object, stretched over the whole item (the QML
// that uses it keeps the aspect ratio by sizing the item); QML type "ImageItem" of "Quorvel"
// 1.0. The image is uploaded to a texture only when it changed; a null image shows nothing.
// GUI thread, except updatePaintNode on the scene-graph render thread while the GUI thread is
// blocked.
class ImageItemTx : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QImage image READ getImage WRITE setImage NOTIFY imageChanged)

public:
    explicit ImageItemTx(QQuickItem *parent = nullptr);

    // Registers the type as "ImageItem" in the module "Quorvel" 1.0.
    static void registerType();

    QImage getImage() const { return m_image; }
    // An image equal to the current one changes nothing.
    void setImage(const QImage &image);

signals:
    void imageChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    QImage m_image;
    // Owned by the scene graph once appended to the root.
    QSGSimpleTextureNode *m_node = nullptr;
    bool m_dirty = false;
};

// The same picture drawn with QPainter into a framebuffer object; not registered for QML.
class ImageItem : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QImage image READ getImage WRITE setImage NOTIFY imageChanged)

public:
    explicit ImageItem(QQuickItem *parent = nullptr);

    QImage getImage() const { return m_image; }
    void setImage(const QImage &image);
    void paint(QPainter *painter) override;

signals:
    void imageChanged();

private:
    QImage m_image;
};

} // namespace qml
