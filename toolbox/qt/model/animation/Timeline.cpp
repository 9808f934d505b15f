/*
 * Keeps the animations of a document and produces a second document that shows its state at a
 * chosen time. addAnimation() fills the list; documentSnapshotAtTime() then brings the copy up to
 * date through snapshot() and writes each animation's value into it with applyStateAtTime(). A
 * stale flag, set by the source's change signal and cleared after copying, lets any number of
 * edits cost one copy at the next request.
 */
#include "toolbox/qt/model/animation/Timeline.h"

#include "toolbox/error/exception.h"
#include "toolbox/qt/model/Document.h"
#include "toolbox/qt/model/access_point.h"

#include <QMetaObject>

namespace toolbox::qt::model::animation {

Timeline::Timeline(toolbox::qt::model::Document *document)
    : SubmodelsList(document)
{
    // Copying the whole tree on every edit would be wasteful: only note that the snapshot is
    // out of date and copy on the next request.
    connect(document, &Document::documentChanged, this, [this] { m_stale = true; });
}

Timeline::~Timeline() = default;

Animation *Timeline::animationForKey(const QString &keyPath) const
{
    for (const QVariant &item : get_items()) {
        auto *animation = dynamic_cast<Animation *>(storeFromVariant(item).get());
        // Paths are compared as text, so two spellings of the same place count as different keys.
        if (animation && animation->constKeyPath() == keyPath)
            return animation;
    }
    return nullptr;
}

Animation *Timeline::addAnimation(const QString &keyPath)
{
    if (Animation *existing = animationForKey(keyPath))
        return existing;

    const auto animation = std::make_shared<Animation>(document(), keyPath);
    document()->registerStore(animation);
    // Animations are set-up data, not edits of the model: nothing here enters the undo history.
    const auto quiet = document()->silencer();
    const int type = access_point::keyPathValue(document()->root().get(), keyPath).metaTypeId();
    const IKeyInterpolatorPtr interpolator
        = Interpolation::instance().findInterpolator(type, QByteArray());
    if (!interpolator)
        throw error::exception(
            "Can not find interpolator for type presented by path " + keyPath.toStdString());
    animation->setInterpolationFunction(interpolator);
    append(animation);
    return animation.get();
}

// Values are computed from the animation's own document, not from `store`, so applying time 200
// after time 100 to the same tree does not build on the earlier result. Throws when `store` lacks
// one of the key paths.
void Timeline::applyStateAtTime(const DataStorePtr &store, time_t t) const
{
    for (const QVariant &item : get_items()) {
        const auto animation = std::dynamic_pointer_cast<Animation>(storeFromVariant(item));
        if (!animation)
            continue;
        access_point::keyPathValue(store.get(), animation->constKeyPath())
            .setValue(animation->variantForTime(t));
    }
}

std::shared_ptr<Document> Timeline::snapshot() const
{
    if (!m_snapshot) {
        const QMetaObject *meta = document()->metaObject();
        if (!meta)
            throw error::exception("Can not retrieve QMetaObject for the document type.", true);
        // Going through the meta object gives the copy the concrete class of the source. That
        // class needs an invokable constructor taking an UndoStackPtr, which receives a null
        // pointer here.
        QObject *made = meta->newInstance(
            Q_ARG(toolbox::qt::model::UndoStackPtr, toolbox::qt::model::UndoStackPtr()));
        auto *copy = qobject_cast<Document *>(made);
        if (!copy) {
            delete made;
            throw error::exception("Document construction failed.", true);
        }
        m_snapshot.reset(copy);
        m_stale = true;
    }
    if (m_stale) {
        const DataStorePtr source = document()->root();
        const DataStorePtr target = m_snapshot->root();
        if (!source || !target)
            throw error::exception("A document snapshot needs a root in both documents.");
        target->deserialize(source->serialize(), true);
        // Cleared only after the copy succeeded; if deserialize() throws, the next request tries
        // again.
        m_stale = false;
    }
    return m_snapshot;
}

// Since the same document is returned each time, a result kept from time 100 shows time 200 after
// a call for 200.
std::shared_ptr<Document> Timeline::documentSnapshotAtTime(time_t t) const
{
    const std::shared_ptr<Document> copy = snapshot();
    applyStateAtTime(copy->root(), t);
    return copy;
}

bool Timeline::validateItemType(const DataStorePtr &item)
{
    return std::dynamic_pointer_cast<Animation>(item) != nullptr;
}

} // namespace toolbox::qt::model::animation
