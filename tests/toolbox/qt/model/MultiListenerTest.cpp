/*
 * Checks how a MultiListener turns changes on several property paths into notifications, using a
 * root Lens with a second Lens below it. Each test makes a listener through the fixture, changes
 * properties with bump() and compares how often changed() and onChanged fired. In immediate mode
 * each matching path notifies inside the change itself. In deferred mode the changes gather until
 * the event loop runs, so those tests call processEvents() before they count. Further tests cover
 * empty and misspelt path lists and listeners destroyed before or during a notification.
 */
#include "toolbox/qt/model/MultiListener.h"

#include "toolbox/error/exception.h"
#include "toolbox/qt/model/Document.h"

#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <cctype>
#include <functional>

using toolbox::qt::model::create;
using toolbox::qt::model::DataStore;
using toolbox::qt::model::Document;
using toolbox::qt::model::MultiListener;
using toolbox::qt::model::variantFromStore;

namespace qv::test::multi {

// A camera-like store: two values and one store of its own kind below it.
class Lens : public DataStore
{
    Q_OBJECT
    Q_PROPERTY(double focal READ focal NOTIFY focalChanged)
    Q_PROPERTY(double tilt READ tilt NOTIFY tiltChanged)
    Q_PROPERTY(qv::test::multi::Lens *inner READ inner NOTIFY innerChanged)

public:
    Q_INVOKABLE explicit Lens(toolbox::qt::model::Document *doc)
        : DataStore(doc)
    {
        registerDataProperty("focal", 35.0, boundNone(), boundNone(), Value);
        registerDataProperty("tilt", 0.0, boundNone(), boundNone(), Value);
        // Starts as a null store, so inner() returns null until a test links one; paths such as
        // "inner.tilt" need that link first.
        registerDataProperty(
            "inner", variantFromStore(nullptr), boundNone(), boundNone(), Submodel);
    }

    double focal() const { return getDoubleProperty("focal"); }
    double tilt() const { return getDoubleProperty("tilt"); }
    Lens *inner() const { return submodel<Lens>("inner").get(); }

signals:
    void focalChanged();
    void tiltChanged();
    void innerChanged();
};

} // namespace qv::test::multi

using qv::test::multi::Lens;
using LensPtr = std::shared_ptr<Lens>;

namespace {

// Adds 1.0 to the current value instead of writing a fixed one, so repeated calls are real
// changes: focal goes 35, 36, 37.
void bump(const LensPtr &lens, const char *key)
{
    const QString name = QString::fromLatin1(key);
    lens->set_dataProperty(name, lens->get_dataProperty(name).toDouble() + 1.0);
}

class MultiListenerTest : public testing::Test
{
protected:
    // Links the two stores before a listener exists, so the set-up is never counted and "inner.*"
    // resolves from the start.
    MultiListenerTest()
        : doc(std::make_shared<toolbox::qt::model::detached::vh>(), {})
    {
        root = create<Lens>(&doc);
        inner = create<Lens>(&doc);
        root->set_dataProperty(QStringLiteral("inner"), variantFromStore(inner));
        doc.setRoot(root);
    }

    // A listener on the root that counts its signal and its callback separately.
    std::unique_ptr<MultiListener> listen(const QStringList &paths, bool deferred)
    {
        // The spy and the counter belong to the latest listener: a second call replaces the spy
        // and starts again from zero. The caller has to keep the returned pointer, as dropping it
        // destroys the listener.
        auto listener = std::make_unique<MultiListener>(root, paths, deferred);
        spy = std::make_unique<QSignalSpy>(listener.get(), &MultiListener::changed);
        callbacks = 0;
        listener->onChanged = [this] { ++callbacks; };
        return listener;
    }
    // Compares both counters on each call, so a test that installs its own onChanged has to go on
    // incrementing callbacks.
    int notifications() const
    {
        EXPECT_EQ(spy->count(), callbacks) << "every changed() must be followed by onChanged";
        return spy->count();
    }

    // Declared before the stores so that it is destroyed after them; they are created with its
    // address.
    Document doc;
    LensPtr root;
    LensPtr inner;
    std::unique_ptr<QSignalSpy> spy;
    int callbacks = 0;
};

struct ImmediateCase
{
    const char *what;
    QStringList paths;
    std::function<void(const LensPtr &root, const LensPtr &inner)> change;
    // Expected total over all paths, not the number of changes made.
    int notifications;
};

void PrintTo(const ImmediateCase &c, std::ostream *os) { *os << c.what; }

class MultiListenerImmediateTest : public MultiListenerTest,
                                   public testing::WithParamInterface<ImmediateCase>
{
};

} // namespace

TEST_P(MultiListenerImmediateTest, emitsOncePerChangeOfEachPathAtOnce)
{
    const ImmediateCase &c = GetParam();
    const auto listener = listen(c.paths, false);

    // No event loop runs between the change and the check, so only emissions made inside the
    // change are counted.
    c.change(root, inner);

    EXPECT_EQ(notifications(), c.notifications);
}

// Matches are not merged across paths: with "focal" and "*", a single change of focal counts 2,
// and a tilt change below the root counts 2 for "inner.*" plus "inner.tilt".
INSTANTIATE_TEST_SUITE_P(Changes, MultiListenerImmediateTest,
    testing::Values(ImmediateCase { "first path", { "focal", "tilt" },
                        [](auto r, auto) { bump(r, "focal"); }, 1 },
        ImmediateCase {
            "second path", { "focal", "tilt" }, [](auto r, auto) { bump(r, "tilt"); }, 1 },
        ImmediateCase { "each of two changes", { "focal", "tilt" },
            [](auto r, auto) {
                bump(r, "focal");
                bump(r, "tilt");
            },
            2 },
        ImmediateCase { "one change on two paths", { "focal", "*" },
            [](auto r, auto) { bump(r, "focal"); }, 2 },
        ImmediateCase { "deep change on a wildcard and a chain", { "inner.*", "inner.tilt" },
            [](auto, auto i) { bump(i, "tilt"); }, 2 },
        ImmediateCase {
            "off every path", { "focal", "inner.tilt" }, [](auto r, auto) { bump(r, "tilt"); }, 0 },
        ImmediateCase { "no paths", {},
            [](auto r, auto i) {
                bump(r, "focal");
                bump(i, "focal");
            },
            0 }),
    qv::test::NameFromWhat());

TEST_F(MultiListenerTest, deferredCoalescesABurstIntoOneEmissionAfterTheEventLoopTurn)
{
    const auto listener = listen({ "focal", "inner.tilt" }, true);

    // Five changes on two different paths have to end up as one emission, so the merging spans
    // paths as well as repeats.
    for (int i = 0; i < 3; ++i)
        bump(root, "focal");
    bump(inner, "tilt");
    bump(inner, "tilt");
    EXPECT_EQ(notifications(), 0) << "nothing is emitted inside the changes";

    QCoreApplication::processEvents();
    EXPECT_EQ(notifications(), 1);
    // A second turn shows that the burst left no further emission queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(notifications(), 1);

    bump(root, "focal");
    QCoreApplication::processEvents();
    EXPECT_EQ(notifications(), 2) << "a later burst gets its own emission";
}

// The receiver changes the watched property again while it is being notified. If that counted as a
// new change, each emission would schedule the next without end.
TEST_F(MultiListenerTest, deferredIgnoresChangesMadeByItsOwnReceivers)
{
    struct Case
    {
        const char *what;
        bool fromSignal; // else from onChanged
    };
    for (const Case c : { Case { "receiver of changed", true }, Case { "onChanged", false } }) {
        const auto listener = listen({ "focal" }, true);
        const auto feedback = [this] { bump(root, "focal"); };
        if (c.fromSignal)
            QObject::connect(listener.get(), &MultiListener::changed, feedback);
        else
            listener->onChanged = [this, feedback] {
                // Replaces the callback set by listen(), so it counts for itself to keep
                // notifications() consistent.
                ++callbacks;
                feedback();
            };

        bump(root, "focal");
        QCoreApplication::processEvents();
        // An emission scheduled by the feedback would show up in this second turn and raise the
        // count to 2.
        QCoreApplication::processEvents();
        EXPECT_EQ(notifications(), 1) << c.what;
    }
}

TEST_F(MultiListenerTest, deferredEmissionOfADestroyedListenerIsDropped)
{
    auto listener = listen({ "focal" }, true);
    bump(root, "focal");
    // The emission is already pending here; destroying the listener has to cancel it before the
    // loop runs.
    listener.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(callbacks, 0);
}

TEST_F(MultiListenerTest, emptyListNeverEmitsOnItsOwn)
{
    const auto listener = listen({}, true);
    bump(root, "focal");
    bump(inner, "tilt");
    QCoreApplication::processEvents();
    EXPECT_EQ(notifications(), 0);

    // A call by hand emits at once, even on a deferred listener and with no path to watch.
    listener->emitSignals();
    EXPECT_EQ(notifications(), 1);
}

TEST_F(MultiListenerTest, wrongPathFailsConstruction)
{
    try {
        // The first path is valid and so is the "inner" step of the second, so one bad piece is
        // enough to fail, and the message names just that piece.
        MultiListener listener(root, { "focal", "inner.focla" }, true);
        ADD_FAILURE() << "a misspelt path was accepted";
    } catch (const toolbox::error::exception &e) {
        EXPECT_STREQ(e.what(), "Wrong property name: focla");
    }
}

// Both paths match the change, which would normally give two notifications. The first one destroys
// the listener, so the emitting code must not go on to the second path or touch the object again.
TEST_F(MultiListenerTest, immediateReceiverMayDestroyTheListener)
{
    auto listener = listen({ "focal", "*" }, false);
    listener->onChanged = [&] {
        ++callbacks;
        listener.reset();
    };
    bump(root, "focal");
    EXPECT_EQ(callbacks, 1) << "the second path's notification died with the listener";
    EXPECT_EQ(listener, nullptr);
}

#include "MultiListenerTest.moc"
