/*
 * Draws a QImage property in two ways: ImageItemTx keeps a texture node in the scene graph,
 * ImageItem paints through QPainter. In both, setImage stores the picture, emits imageChanged and
 * asks for a repaint. ImageItemTx also sets m_dirty, which updatePaintNode clears once the texture
 * matches the image, so a resize alone only changes the rectangle.
 */
#include "app/qml/ImageItem.h"

#include <QPainter>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>

namespace qml {

ImageItemTx::ImageItemTx(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Without this flag Qt Quick does not call updatePaintNode.
    setFlag(QQuickItem::ItemHasContents);
}

void ImageItemTx::registerType() { qmlRegisterType<ImageItemTx>("Quorvel", 1, 0, "ImageItem"); }

void ImageItemTx::setImage(const QImage &image)
{
    if (image == m_image)
        return;
    m_image = image;
    emit imageChanged();
    m_dirty = true;
    update();
}

QSGNode *ImageItemTx::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    if (!old) {
        // A new scene graph (the first frame, or the old one was released with its nodes).
        m_node = nullptr;
        // The new graph has no texture yet, so an unchanged image must be uploaded again.
        m_dirty = m_dirty || !m_image.isNull();
    }
    QSGNode *root = old ? old : new QSGNode;
    if (m_dirty) {
        if (m_image.isNull()) {
            root->removeAllChildNodes();
            // removeAllChildNodes() only detaches the node, so it is deleted here.
            delete m_node;
            m_node = nullptr;
        } else {
            if (!m_node) {
                m_node = new QSGSimpleTextureNode;
                // As owner, the node frees the previous texture on each setTexture() and the last
                // one when it is deleted.
                m_node->setOwnsTexture(true);
            }
            m_node->setTexture(window()->createTextureFromImage(m_image));
            if (!root->firstChild())
                root->appendChildNode(m_node);
        }
        m_dirty = false;
    }
    if (m_node)
        m_node->setRect(0, 0, width(), height());
    return root;
}

ImageItem::ImageItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setRenderTarget(QQuickPaintedItem::FramebufferObject);
}

void ImageItem::setImage(const QImage &image)
{
    if (image == m_image)
        return;
    m_image = image;
    emit imageChanged();
    update();
}

void ImageItem::paint(QPainter *painter)
{
    if (!m_image.isNull())
        painter->drawImage(QRectF(0, 0, width(), height()), m_image);
}

} // namespace qml
