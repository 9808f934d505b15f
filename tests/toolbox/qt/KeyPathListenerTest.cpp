/*
 * Checks how a KeyPathListener follows a dotted property path such as next.value from a root
 * QObject, watching the notify signals along it and tracing the path again when a link changes.
 * The tests build chains of Link objects, count notifications through both a spy and a callback,
 * and ask the links how many connections they carry. In these tests status() is 0 when the path
 * resolves, and 1 when it meets a null link or an unknown name. In the fixture, listen() has to
 * come before notifications(), since it creates the spy.
 */
#include "toolbox/qt/KeyPathListener.h"

#include "toolbox/error/exception.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include <functional>

using toolbox::qt::KeyPathListener;

namespace qv::test::keys {

// An object chain link: another link, a watched number, a number that is never announced.
class Link : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qv::test::keys::Link *next READ next WRITE setNext NOTIFY nextChanged)
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(int quiet READ quiet WRITE setQuiet)

public:
    Link *next() const { return m_next; }
    // Emits even when the pointer is the same. The target is not owned, and m_next keeps its old
    // address after the target dies until the next call here.
    void setNext(Link *next)
    {
        m_next = next;
        emit nextChanged();
    }
    int value() const { return m_value; }
    void setValue(int value)
    {
        m_value = value;
        emit valueChanged();
    }
    int quiet() const { return m_quiet; }
    void setQuiet(int quiet) { m_quiet = quiet; }

    // receivers() is a protected member of QObject, so the class itself has to offer the count. It
    // reveals connections left behind or made twice.
    int nextWatchers() const { return receivers(SIGNAL(nextChanged())); }
    int valueWatchers() const { return receivers(SIGNAL(valueChanged())); }

signals:
    void nextChanged();
    void valueChanged();

private:
    Link *m_next = nullptr;
    int m_value = 0;
    int m_quiet = 0;
};

} // namespace qv::test::keys

using qv::test::keys::Link;

namespace {

// Collects the debug messages written while it lives.
class DebugCapture
{
public:
    DebugCapture()
        : m_previous(qInstallMessageHandler(&DebugCapture::handle))
    {
        // The list is shared by all captures, so it is emptied here to drop what an earlier one
        // collected.
        s_messages.clear();
    }
    ~DebugCapture() { qInstallMessageHandler(m_previous); }
    const QStringList &messages() const { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Keeps just debug output of the default category; other messages are swallowed while the
        // capture lives, since nothing is passed on to the previous handler.
        if (type == QtDebugMsg && QLatin1String(context.category) == QLatin1String("default"))
            s_messages << text;
    }
    // Static because a Qt message handler is a plain function pointer and carries no object. Two
    // captures alive at once would therefore share one list.
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

class KeyPathListenerTest : public testing::Test
{
protected:
    // The spy and the callback are attached after construction, so anything emitted while the
    // listener is built is not counted. Both counts start again at zero, which lets a test call
    // this more than once; the caller owns the listener.
    std::unique_ptr<KeyPathListener> listen(QObject *from, const QString &path)
    {
        auto listener = std::make_unique<KeyPathListener>(from, path);
        spy = std::make_unique<QSignalSpy>(listener.get(), &KeyPathListener::changed);
        callbacks = 0;
        listener->onChanged = [this] { ++callbacks; };
        return listener;
    }
    int notifications() const
    {
        EXPECT_EQ(spy->count(), callbacks) << "every changed() must be followed by onChanged";
        return spy->count();
    }

    Link root, first, second;
    std::unique_ptr<QSignalSpy> spy;
    int callbacks = 0;
};

} // namespace

TEST_F(KeyPathListenerTest, singlePieceWatchesOnePropertyOfTheRoot)
{
    const auto listener = listen(&root, QStringLiteral("value"));
    EXPECT_EQ(listener->status(), 0);
    root.setValue(1);
    EXPECT_EQ(notifications(), 1);
    // The path is just "value", so a change of next on the same object must not count.
    root.setNext(&first);
    EXPECT_EQ(notifications(), 1);
    EXPECT_EQ(root.valueWatchers(), 1);
}

TEST_F(KeyPathListenerTest, chainFollowsTheObjectsAlongIt)
{
    const auto listener = listen(&root, QStringLiteral("next.value"));
    EXPECT_EQ(listener->status(), 1);
    EXPECT_EQ(root.nextWatchers(), 1) << "a null link is still watched";

    root.setNext(&first);
    EXPECT_EQ(notifications(), 1);
    EXPECT_EQ(listener->status(), 0);

    first.setValue(5);
    EXPECT_EQ(notifications(), 2);

    // Relinking is one notification, for the link itself. The listener leaves first and joins
    // second in the same step, which the next checks show from both sides.
    root.setNext(&second);
    EXPECT_EQ(notifications(), 3);
    first.setValue(6);
    EXPECT_EQ(notifications(), 3) << "the replaced object is off the chain";
    EXPECT_EQ(first.valueWatchers(), 0);
    second.setValue(6);
    EXPECT_EQ(notifications(), 4);

    root.setNext(nullptr);
    EXPECT_EQ(notifications(), 5) << "breaking the chain is reported";
    EXPECT_EQ(listener->status(), 1);
    second.setValue(7);
    EXPECT_EQ(notifications(), 5);
}

TEST_F(KeyPathListenerTest, repeatedRelinkingKeepsOneConnectionPerLink)
{
    const auto listener = listen(&root, QStringLiteral("next.value"));
    // If a new trace left its old connections in place, these rounds would pile them up: the
    // watcher counts would exceed one and a single change would be reported several times.
    for (int i = 0; i < 4; ++i) {
        root.setNext(&first);
        root.setNext(nullptr);
    }
    root.setNext(&first);
    EXPECT_EQ(root.nextWatchers(), 1);
    EXPECT_EQ(first.valueWatchers(), 1);

    const int before = notifications();
    root.setNext(&second);
    EXPECT_EQ(notifications(), before + 1);
    second.setValue(3);
    EXPECT_EQ(notifications(), before + 2);
}

TEST_F(KeyPathListenerTest, middlePropertyThatIsNoObjectFailsConstruction)
{
    struct Case
    {
        const char *path;
        const char *message;
    };
    const Case cases[] = {
        { "value.next",
            "To use toolbox::qt::PathListener every property except the last one must "
            "be QObject*, issue = {qv::test::keys::Link, value}" },
        { "next.quiet.value",
            "To use toolbox::qt::PathListener every property except the last "
            "one must be QObject*, issue = {qv::test::keys::Link, quiet}" },
    };
    // The second case needs a real object behind next, so that the walk can reach quiet, which is
    // an int and cannot be followed further.
    root.setNext(&first);
    for (const Case &c : cases) {
        try {
            KeyPathListener listener(&root, QString::fromLatin1(c.path));
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const toolbox::error::exception &e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_FALSE(e.fatal);
        }
    }
}

TEST_F(KeyPathListenerTest, misspeltPieceListsTheClassPropertiesAndLeavesThePathUnresolved)
{
    const struct
    {
        const char *path;
    } cases[] = { { "vlaue" }, { "next.vlaue" }, { "next..value" } };
    root.setNext(&first);
    for (const auto &c : cases) {
        // Installed before the listener is built, because the property names are written during
        // its construction.
        DebugCapture capture;
        KeyPathListener listener(&root, QString::fromLatin1(c.path));
        EXPECT_EQ(listener.status(), 1) << c.path;
        // Root and first have the same class, so the list is the same wherever the lookup fails.
        // It follows declaration order and leaves out objectName, which Link inherits from
        // QObject.
        EXPECT_EQ(capture.messages(), QStringList({ "next", "value", "quiet" })) << c.path;
    }
}

TEST_F(KeyPathListenerTest, unannouncedLastPropertyResolvesButNeverFires)
{
    root.setNext(&first);
    const auto listener = listen(&root, QStringLiteral("next.quiet"));
    // quiet has no NOTIFY signal, so there is nothing to connect to, yet the path still counts as
    // resolved.
    EXPECT_EQ(listener->status(), 0);
    first.setQuiet(4);
    EXPECT_EQ(notifications(), 0);

    root.setNext(&second);
    EXPECT_EQ(notifications(), 1) << "the link before it is still watched";
}

TEST_F(KeyPathListenerTest, destroyedObjectsAreDetectedNotUsed)
{
    auto middle = std::make_unique<Link>();
    root.setNext(middle.get());
    const auto listener = listen(&root, QStringLiteral("next.value"));
    // root still holds the old address after this, so the listener has to notice the destruction
    // by itself.
    middle.reset();
    EXPECT_EQ(notifications(), 0) << "destruction is no notify signal";
    root.setNext(nullptr);
    EXPECT_EQ(listener->status(), 1);

    auto top = std::make_unique<Link>();
    KeyPathListener orphan(top.get(), QStringLiteral("value"));
    QSignalSpy orphanSpy(&orphan, &KeyPathListener::changed);
    top.reset();
    // Called by hand, because with the root gone no signal can start a new trace.
    orphan.construct();
    EXPECT_EQ(orphan.status(), 0) << "without a root the last status stays";
    EXPECT_EQ(orphanSpy.count(), 0);
}

TEST_F(KeyPathListenerTest, destroyingTheListenerEndsItsConnections)
{
    root.setNext(&first);
    {
        const auto listener = listen(&root, QStringLiteral("next.value"));
        EXPECT_EQ(root.nextWatchers(), 1);
        EXPECT_EQ(first.valueWatchers(), 1);
        // Drops the connections while the listener still exists; the next block leaves that to the
        // destructor alone.
        listener->cleanup();
        EXPECT_EQ(root.nextWatchers(), 0);
        EXPECT_EQ(first.valueWatchers(), 0);
    }
    {
        const auto listener = listen(&root, QStringLiteral("next.value"));
    }
    EXPECT_EQ(root.nextWatchers(), 0);
    EXPECT_EQ(first.valueWatchers(), 0);
}

TEST_F(KeyPathListenerTest, receiverMayDestroyTheListenerWhileItNotifies)
{
    root.setNext(&first);
    // The two changes reach the listener in different places: at the last property, and at a link,
    // where the path behind it also has to be traced again.
    const std::function<void()> changes[]
        = { [&] { first.setValue(first.value() + 1); }, [&] { root.setNext(&second); } };
    for (const auto &change : changes) {
        auto listener = std::make_unique<KeyPathListener>(&root, QStringLiteral("next.value"));
        int calls = 0;
        listener->onChanged = [&] {
            ++calls;
            // Counting comes first, so nothing captured is used after the listener that holds this
            // callback has been destroyed.
            listener.reset();
        };
        change();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(listener, nullptr);
        // The second change leaves root at second; this restores the chain, so each round starts
        // from the same state.
        root.setNext(&first);
    }
}

#include "KeyPathListenerTest.moc"
