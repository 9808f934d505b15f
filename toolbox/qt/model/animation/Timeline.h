#pragma once

#include "toolbox/qt/model/SubmodelsList.h"
#include "toolbox/qt/model/animation/Animation.h"

#include <memory>

namespace toolbox::qt::model::animation {

// The animations of a document, one per animated key path of its root, and the document as it
// would be at a given time: a separate snapshot document, a copy of the source brought up to
// date lazily after the source changed, with every animation applied to it. The edited document
// is never touched. Document (GUI) thread.
class Timeline : public SubmodelsList
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit Timeline(toolbox::qt::model::Document *document);
    ~Timeline() override;

    // The first animation of exactly this key path; null when none.
    Q_INVOKABLE toolbox::qt::model::animation::Animation *animationForKey(
        const QString &keyPath) const;
    // The existing animation of the key path, or a new one using the first interpolator for the
    // value's type. Not recorded for undo. Throws when the type has no interpolator.
    Q_INVOKABLE toolbox::qt::model::animation::Animation *addAnimation(const QString &keyPath);

    // Writes every animated value at `t` into the tree below `store`.
    void applyStateAtTime(const DataStorePtr &store, time_t t) const;
    // The copy of the source document, synchronised when the source has changed since.
    std::shared_ptr<Document> snapshot() const;
    // The snapshot with every animation applied at `t`; the same object on every call.
    std::shared_ptr<Document> documentSnapshotAtTime(time_t t) const;

    // SubmodelsList
    bool validateItemType(const DataStorePtr &item) override;

private:
    mutable std::shared_ptr<Document> m_snapshot;
    mutable bool m_stale = true;
};

using TimelinePtr = std::shared_ptr<Timeline>;
using TimelineConstPtr = std::shared_ptr<const Timeline>;

} // namespace toolbox::qt::model::animation
