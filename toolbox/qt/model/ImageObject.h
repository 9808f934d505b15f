#pragma once

#include "toolbox/qt/model/Blob.h"

#include <QImage>

#include <atomic>
#include <memory>
#include <mutex>

namespace toolbox::qt::model {

class ImageObject;
using ImageObjectPtr = std::shared_ptr<ImageObject>;
using ImageObjectConstPtr = std::shared_ptr<const ImageObject>;

// An image kept in a document as PNG bytes in a Blob child ("encodedImage"), so image edits are
// ordinary undoable, saved and announced blob changes. The QImage is decoded on demand and
// cached. Edits, undo and loading run on the document's (GUI) thread; `get_image`, `compact`,
// `pngData`, `hasPngData` and `isEmpty` may be called from any thread, e.g. by export jobs and
// the texture loader. Readers never touch the store's property table: they use a copy of the
// current PNG bytes that the GUI thread refreshes under `m_imageLock` whenever the blob changes.
class ImageObject : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(
        toolbox::qt::model::Blob *encodedImage READ get_encodedImage NOTIFY encodedImageChanged)
    Q_PROPERTY(QImage image READ get_image WRITE set_image NOTIFY imageChanged)

public:
    Q_INVOKABLE explicit ImageObject(toolbox::qt::model::Document *doc);
    // Stores `image` without an undo step.
    Q_INVOKABLE ImageObject(toolbox::qt::model::Document *doc, QImage image);
    // Stores `image` with its bytes `png` from encodePng, without an undo step.
    ImageObject(toolbox::qt::model::Document *doc, QImage image, QByteArray png);

    // How hard encodePng works for small files. Compact tries every row filter; Fast leaves
    // rows unfiltered and compresses only runs of one value: for flat line art (a dieline
    // drawn as artwork) it is cheap and small, a photograph stays near its raw size.
    enum class ePngEffort { Compact, Fast };

    // The bytes an image is kept as; empty for a null image or when encoding fails. Any
    // thread: a large image may be encoded beside other work and stored with storeEncoded.
    static QByteArray encodePng(const QImage &image, ePngEffort effort = ePngEffort::Compact);

    // A null image clears the stored bytes. GUI thread.
    void set_image(QImage image);
    // As set_image, with `png` already made from `image` by encodePng. GUI thread.
    void storeEncoded(QImage image, QByteArray png);
    // A null image when there are no bytes, they do not decode or their header declares more
    // pixels than an image may have (toolbox::qt::images). Any thread.
    QImage get_image() const;
    // Drops the decoded copy; the PNG bytes stay. Any thread.
    void compact();

    QByteArray pngData() const;
    bool hasPngData() const;
    bool isEmpty() const;

    // QML reads the blob through `encodedImage`: a property read leaves it owned by the image.
    Blob *get_encodedImage() const;

signals:
    void encodedImageChanged(QPrivateSignal);
    void imageChanged();

protected:
    bool assignProperty(
        const QString &key, sDataPropertyInfo &info, const QVariant &value) override;

private slots:
    void blobDataChanged();

private:
    void attachBlob(Blob *blob);
    bool isUnchanged(const QImage &image) const;
    // Keeps `image` and its PNG `bytes` as one undoable blob change; empty bytes for a
    // non-null image mean the encoding failed, which is reported and changes nothing.
    void store(QImage image, QByteArray bytes);

    mutable QImage m_cachedImage; // guarded by m_imageLock
    QByteArray m_pngBytes; // guarded by m_imageLock; the blob's current "data"
    mutable std::mutex m_imageLock;
    std::atomic<bool> m_storingImage { false };
    data_property<BlobPtr> m_encodedImage { this, "encodedImage" };
};

} // namespace toolbox::qt::model
