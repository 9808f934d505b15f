/*
 * Checks that a KeyMultiListener, given several property paths from one root object, reports a
 * change on any of them through one changed signal and the onChanged callback. The Box setters
 * emit on every call, even for an equal value, so each call on a watched property is a change to
 * report. The moc include at the end is needed because Box is a Q_OBJECT class declared in a
 * source file.
 */
#include "toolbox/qt/KeyMultiListener.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using toolbox::qt::KeyMultiListener;

namespace qv::test::multikeys {

class Box : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qv::test::multikeys::Box *lid READ lid WRITE setLid NOTIFY lidChanged)
    Q_PROPERTY(int width READ width WRITE setWidth NOTIFY widthChanged)
    Q_PROPERTY(int depth READ depth WRITE setDepth NOTIFY depthChanged)

public:
    Box *lid() const { return m_lid; }
    void setLid(Box *lid)
    {
        m_lid = lid;
        emit lidChanged();
    }
    int width() const { return m_width; }
    void setWidth(int width)
    {
        m_width = width;
        emit widthChanged();
    }
    int depth() const { return m_depth; }
    void setDepth(int depth)
    {
        m_depth = depth;
        emit depthChanged();
    }

signals:
    void lidChanged();
    void widthChanged();
    void depthChanged();

private:
    Box *m_lid = nullptr;
    int m_width = 0;
    int m_depth = 0;
};

} // namespace qv::test::multikeys

using qv::test::multikeys::Box;

TEST(KeyMultiListener, everyPathFeedsTheOneSignal)
{
    Box box, lid, otherLid;
    box.setLid(&lid);
    KeyMultiListener listener(&box, { "width", "lid.depth" });
    QSignalSpy changed(&listener, &KeyMultiListener::changed);
    int callbacks = 0;
    listener.onChanged = [&] { ++callbacks; };

    box.setWidth(3);
    lid.setDepth(4);
    box.setDepth(5); // not watched
    // One for width and one for lid.depth; the depth of box itself shares a name with the last
    // piece of that path but belongs to another object.
    EXPECT_EQ(changed.count(), 2);

    box.setLid(&otherLid); // the second path is traced again
    // Taken as a base, so the checks below don't depend on how many notifications the relink
    // gives.
    const int afterRelink = changed.count();
    lid.setDepth(6);
    EXPECT_EQ(changed.count(), afterRelink) << "the old lid no longer notifies";
    otherLid.setDepth(7);
    EXPECT_EQ(changed.count(), afterRelink + 1);
    EXPECT_EQ(callbacks, changed.count());

    listener.notify();
    EXPECT_EQ(changed.count(), afterRelink + 2);
}

TEST(KeyMultiListener, aReceiverMayDestroyIt)
{
    Box box;
    auto listener = std::make_unique<KeyMultiListener>(&box, QStringList { "width" });
    QObject::connect(listener.get(), &KeyMultiListener::changed, [&] { listener.reset(); });
    box.setWidth(1);
    EXPECT_EQ(listener, nullptr);
    // The listener is gone, so this change would expose a connection that had outlived it.
    box.setWidth(2);
}

#include "KeyMultiListenerTest.moc"
