/*
 * Tests DielineManager, which pulls dielines from providers into document elements and pushes them
 * back out, each transfer reported through a LongOperation. The fixture joins the real EPS and
 * JSON providers with a FakeProvider under the generator prefix, whose answer field decides how a
 * transfer goes. The fixture's manager and the fake share a ManualClock, so late answers and
 * time-outs come only when a test advances it. A typical case starts a transfer with start() or
 * finish(), then checks the count of done signals, the result, the elements and the undo stack.
 */
#include "app/dieline/DielineManager.h"
#include "app/common/Result.h"
#include "app/common/Settings.h"
#include "app/dieline/Dieline.h"
#include "app/dieline/IDielineDataProvider.h"
#include "app/dieline/LongOperation.h"
#include "app/dieline/ProviderResult.h"
#include "app/dieline/eps/EPSDataProvider.h"
#include "app/dieline/json/JSONDataProvider.h"
#include "app/model/QuorvelDocument.h"
#include "app/model/QuorvelElement.h"
#include "app/model/createQuorvelElement.h"
#include "app/model/registerModelTypes.h"
#include "fold/engine/DieDrawing.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestHelpers.h"
#include "toolbox/error/exception.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUndoStack>

#include <vector>

using namespace app::dieline;
using app::model::QuorvelElement;
using namespace std::chrono_literals;

namespace {

const DielineId kPizzaBox(QStringLiteral("qrcjson:///samples/30x30 Pizza Box.json"));
const DielineId kGenerated(QStringLiteral("generator:///?id=7"));

// How the fake provider answers a pull.
enum class eAnswer {
    Now, // a dieline, before load returns
    Later, // a dieline, 10 ms later
    Twice, // a dieline, then a failure
    Fail, // no dieline, with a message
    FailSilently, // no dieline, no message
    Throw, // load throws
    Never, // keeps the callback, never calls it
    BadDieline, // a dieline whose createElement throws
    RefusedDieline // a dieline whose createElement reports an error
};

// Builds its element from the pizza box sample, or fails as told.
class FakeDieline : public Dieline
{
public:
    // Takes the answer by value at load time, so a later change of the provider's answer doesn't
    // reach a dieline already made. The real dieline does the work of createElement() when no
    // failure is asked for.
    FakeDieline(eAnswer answer, std::shared_ptr<Dieline> real)
        : Dieline(kGenerated)
        , m_answer(answer)
        , m_real(std::move(real))
    { }

    ElementResult createElement(
        app::model::QuorvelDocument *document, QuorvelElement *element) override
    {
        // Both failures come before the document is touched, so whatever a test finds changed
        // afterwards is the manager's doing.
        if (m_answer == eAnswer::BadDieline)
            throw toolbox::error::exception("Broken layout");
        if (m_answer == eAnswer::RefusedDieline)
            return { nullptr, aux::makeResult(QStringLiteral("Bad layout"), QStringLiteral("No")) };
        return m_real->createElement(document, element);
    }

private:
    eAnswer m_answer;
    std::shared_ptr<Dieline> m_real;
};

// A provider under the generator's prefix that answers as a test wants, late answers on the
// test's clock.
class FakeProvider : public IDielineDataProvider
{
public:
    explicit FakeProvider(std::shared_ptr<qv::test::ManualClock> clock)
        : IDielineDataProvider(QStringLiteral("Fake"))
        , m_clock(std::move(clock))
    { }

    QVariantList connections(eDirection) override
    {
        return { QVariantMap { { "uri", kGenerated }, { "name", "Fake" } } };
    }
    bool isValidId(const DielineId &) override { return true; }
    QString dielineName(const std::shared_ptr<Dieline> &) override
    {
        return QStringLiteral("Fake box");
    }
    bool isEnabled() override { return true; }
    bool canSave() override { return saves; }

    void load(const DielineId &, QuorvelElement *, dieline_pulled_func pulled) override
    {
        ++loads;
        // Loads the sample through the real provider. The inner callback writes to a local
        // variable by reference, which works because this provider answers before load() returns.
        auto dieline = [this] {
            std::shared_ptr<Dieline> real;
            json::JSONDataProvider().load(kPizzaBox, nullptr,
                [&](std::shared_ptr<Dieline> d, std::string) { real = std::move(d); });
            return std::make_shared<FakeDieline>(answer, real);
        };
        // BadDieline and RefusedDieline answer like Now: the load succeeds and the failure comes
        // later, when createElement() is called.
        switch (answer) {
        case eAnswer::Now:
        case eAnswer::BadDieline:
        case eAnswer::RefusedDieline:
            pulled(dieline(), std::string());
            break;
        case eAnswer::Later:
            // The dieline is built now and captured by copy, so the delivery after 10 ms needs
            // nothing from this call.
            m_clock->callAfter(
                10ms, &m_context, [pulled, d = dieline()] { pulled(d, std::string()); });
            break;
        case eAnswer::Twice:
            pulled(dieline(), std::string());
            // The first answer counts; this one must neither change the result nor signal done
            // again.
            pulled(nullptr, "second answer");
            break;
        case eAnswer::Fail:
            pulled(nullptr, "Server said no");
            break;
        case eAnswer::FailSilently:
            pulled(nullptr, std::string());
            break;
        case eAnswer::Throw:
            throw toolbox::error::exception("Socket closed");
        case eAnswer::Never:
            // Kept so that a test can call it by hand after the transfer was cancelled.
            kept = pulled;
            break;
        }
    }

    void cancel(const DielineId &id) override { cancelled.push_back(id); }

    // Throw fails at once and Never drops the callback. Fail reports a refusal; the other answers,
    // Now included, report success. Both reports come 10 ms later on the clock, so such a push
    // ends only when time is advanced.
    void save(QuorvelElement *, const DielineId &, dieline_pushed_func pushed) override
    {
        ++saveCalls;
        if (answer == eAnswer::Throw)
            throw toolbox::error::exception("Disk gone");
        if (answer == eAnswer::Never)
            return;
        auto result = answer == eAnswer::Fail
            ? aux::makeResult(QStringLiteral("Push refused"), QStringLiteral("Quota"))
            : std::make_shared<aux::Result>();
        m_clock->callAfter(10ms, &m_context, [pushed, result] { pushed(result); });
    }

    eAnswer answer = eAnswer::Now;
    bool saves = true;
    int loads = 0;
    int saveCalls = 0;
    dieline_pulled_func kept;
    std::vector<DielineId> cancelled;

private:
    std::shared_ptr<qv::test::ManualClock> m_clock;
    QObject m_context;
};

class DielineManagerTest : public ::testing::Test
{
protected:
    // The comma operator registers the model types before the document is built. Members are
    // initialized in the order of their declaration, not of this list, so clock already exists
    // when fake and manager receive it.
    DielineManagerTest()
        : document((app::model::registerModelTypes(),
            std::make_shared<app::model::QuorvelDocument>(
                toolbox::qt::model::UndoStackPtr(new QUndoStack))))
        , fake(std::make_shared<FakeProvider>(clock))
        , manager([this] { return document; },
              { { eProviderType::EPS, [] { return std::make_shared<eps::EPSDataProvider>(); } },
                  { eProviderType::JSON,
                      [] { return std::make_shared<json::JSONDataProvider>(); } },
                  { eProviderType::Server, [this] { return fake; } } },
              clock)
    {
        // Must stay kTimeout, since finish() and letTimePass() advance the clock by that much to
        // bring on the time-out.
        manager.setTimeout(int(kTimeout.count()));
    }

    // In the program the script engine owns each operation it receives; here the fixture deletes
    // those a case started and left.
    ~DielineManagerTest() override
    {
        // A QPointer is null once a case has deleted its operation, and deleting null does
        // nothing, so no operation is deleted twice.
        for (const QPointer<LongOperation> &operation : started)
            delete operation.data();
    }

    int elementCount() const { return document->model()->elementsList()->count(); }

    QuorvelElement *elementAt(int index) const
    {
        return qobject_cast<QuorvelElement *>(document->model()->elementsList()->at(index).get());
    }

    // Runs one transfer to its end (or to the wait's limit); the spy counts `done`.
    struct Run
    {
        QPointer<LongOperation> operation;
        std::unique_ptr<QSignalSpy> done;
    };

    // Starts a transfer without letting time pass. The element is the one to update or to push;
    // null on a pull means that a new element is added.
    Run start(bool isPull, const DielineId &id, QuorvelElement *element = nullptr)
    {
        Run run;
        run.operation = manager.prepareOperation(element);
        started.push_back(run.operation);
        // The spy is attached before the transfer starts, because a provider may answer inside
        // pull() and done would be missed.
        run.done = std::make_unique<QSignalSpy>(run.operation.data(), &LongOperation::done);
        if (isPull)
            manager.pull(run.operation, id);
        else
            manager.push(run.operation, id);
        return run;
    }

    // Runs one transfer to its end: time passes in steps until it is done or its time-out
    // has passed.
    Run finish(bool isPull, const DielineId &id, QuorvelElement *element = nullptr)
    {
        Run run = start(isPull, id, element);
        // Steps from 0 to 200 ms inclusive make at most 21 steps, 210 ms in all, so the time-out
        // at 200 ms has gone by when the loop gives up.
        for (auto waited = 0ms; run.done->isEmpty() && waited <= kTimeout; waited += kStep)
            clock->advance(kStep);
        return run;
    }

    // Lets the time-out and a bit more pass: a late or second answer, or a stray time-out,
    // would have come by then.
    void letTimePass()
    {
        for (auto waited = 0ms; waited <= kTimeout; waited += kStep)
            clock->advance(kStep);
    }

    static aux::Result *resultOf(const Run &run)
    {
        return qobject_cast<aux::Result *>(run.operation->result());
    }

    // The undo stack is cleared last, so setting up the box doesn't count as a step in tests that
    // check the stack. The raw pointer stays valid as long as the list keeps the element.
    QuorvelElement *addBox1()
    {
        const auto element = app::model::createQuorvelElement(document.get());
        element->set_dataProperty(QStringLiteral("name"), QStringLiteral("Box 1"));
        document->model()->elementsList()->append(element);
        document->undoStack()->clear();
        return element.get();
    }

    static constexpr std::chrono::milliseconds kTimeout = 200ms;
    // Equal to the delay of the fake's late answers, so one step brings them in.
    static constexpr std::chrono::milliseconds kStep = 10ms;

    // The order of declaration matters: manager takes clock and, through its factory, fake, so
    // both are declared before it and destroyed after it.
    std::shared_ptr<app::model::QuorvelDocument> document;
    std::shared_ptr<qv::test::ManualClock> clock = std::make_shared<qv::test::ManualClock>();
    std::shared_ptr<FakeProvider> fake;
    DielineManager manager;
    std::vector<QPointer<LongOperation>> started;
};

TEST_F(DielineManagerTest, pullingASampleAddsOneElementThatOneUndoRemoves)
{
    const Run run = finish(true, kPizzaBox);
    ASSERT_EQ(run.done->count(), 1);
    EXPECT_TRUE(resultOf(run)->ok()) << resultOf(run)->description().toStdString();
    ASSERT_EQ(elementCount(), 1);
    EXPECT_EQ(run.operation->element(), elementAt(0));
    EXPECT_EQ(elementAt(0)->get_dataProperty("name").toString(), "30x30 Pizza Box");
    EXPECT_EQ(elementAt(0)->dieline()->dieline()->folds.size(), 20u);

    // Adding the element and filling it are one step, so a single undo takes both back.
    EXPECT_EQ(document->undoStack()->count(), 1);
    document->undoStack()->undo();
    EXPECT_EQ(elementCount(), 0);
    delete run.operation;
}

TEST_F(DielineManagerTest, pullingIntoBox1KeepsItsNameAndIsOneUndoStep)
{
    QuorvelElement *box = addBox1();
    const Run run = finish(true, kPizzaBox, box);
    ASSERT_EQ(run.done->count(), 1);
    EXPECT_TRUE(resultOf(run)->ok());
    EXPECT_EQ(run.operation->element(), box);
    EXPECT_EQ(elementCount(), 1);
    // The sample would name a new element 30x30 Pizza Box; an update replaces the folds and leaves
    // the name alone.
    EXPECT_EQ(box->get_dataProperty("name").toString(), "Box 1");
    EXPECT_EQ(box->dieline()->dieline()->folds.size(), 20u);

    document->undoStack()->undo();
    EXPECT_TRUE(box->dieline()->dieline()->folds.empty());
    EXPECT_EQ(box->get_dataProperty("name").toString(), "Box 1");
    delete run.operation;
}

TEST_F(DielineManagerTest, cancelEndsOnceWithItsTextsAndLaterTransfersAreIgnored)
{
    LongOperation *operation = manager.prepareOperation(nullptr);
    QSignalSpy done(operation, &LongOperation::done);
    QSignalSpy canceled(operation, &LongOperation::canceledChanged);
    operation->cancel();
    // The second cancel and both transfers below must leave the operation as the first cancel left
    // it: one done, one canceledChanged.
    operation->cancel();
    manager.pull(operation, kPizzaBox);
    manager.push(operation, kPizzaBox);

    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_TRUE(operation->canceled());
    const auto *result = qobject_cast<aux::Result *>(operation->result());
    EXPECT_FALSE(result->ok());
    // The code is 0 although ok() is false, so ok() is what tells a failure here.
    EXPECT_EQ(result->code(), 0);
    EXPECT_EQ(result->title(), "Operation cancelled");
    EXPECT_EQ(result->description(), "The operation has been cancelled by the user");
    EXPECT_EQ(elementCount(), 0);
    delete operation;
}

TEST_F(DielineManagerTest, aPullCancelledWhileTheProviderWorksChangesNothing)
{
    fake->answer = eAnswer::Later;
    Run run = start(true, kGenerated);
    run.operation->cancel();
    letTimePass();
    EXPECT_EQ(run.done->count(), 1);
    EXPECT_TRUE(run.operation->canceled());
    EXPECT_EQ(elementCount(), 0);
    delete run.operation;
}

TEST_F(DielineManagerTest, aTransfersProgressReachesItsOperationAndACancelReachesItsProvider)
{
    fake->answer = eAnswer::Never;
    Run run = start(true, kGenerated);
    EXPECT_EQ(run.operation->progress(), -1);
    QSignalSpy progressed(run.operation.data(), &LongOperation::progressChanged);
    fake->progressed(kGenerated, 0.25);
    // Progress is matched by identifier: this report is for another one and must not reach the
    // operation, which keeps 0.25.
    fake->progressed(DielineId(QStringLiteral("generator:///?id=8")), 0.5);
    EXPECT_EQ(run.operation->progress(), 0.25);
    EXPECT_EQ(progressed.count(), 1);

    run.operation->cancel();
    EXPECT_EQ(fake->cancelled, std::vector<DielineId> { kGenerated });
    EXPECT_EQ(run.done->count(), 1);
    // After the cancel, progress for this identifier must no longer be forwarded.
    fake->progressed(kGenerated, 0.75);
    EXPECT_EQ(run.operation->progress(), 0.25);
    // An answer the provider could not stop is dropped.
    std::shared_ptr<Dieline> late;
    json::JSONDataProvider().load(
        kPizzaBox, nullptr, [&](std::shared_ptr<Dieline> d, std::string) { late = d; });
    // The callback kept by the fake is called by hand with a real dieline, as a provider would
    // that had already finished its work.
    fake->kept(late, std::string());
    letTimePass();
    EXPECT_EQ(elementCount(), 0);
    EXPECT_EQ(document->undoStack()->count(), 0);
    EXPECT_EQ(run.done->count(), 1);

    // A push is given up likewise; one that ended is not cancelled any more.
    Run push = start(false, kGenerated, addBox1());
    // The fake is still set to Never, so save() has returned without an answer; this cancel finds
    // the push running and adds the second entry.
    push.operation->cancel();
    EXPECT_EQ(fake->cancelled.size(), 2u);
    fake->answer = eAnswer::Now;
    // This pull has ended before cancel() is called, so the provider isn't asked and the count
    // stays 2.
    Run done = finish(true, kGenerated);
    done.operation->cancel();
    EXPECT_EQ(fake->cancelled.size(), 2u);
}

TEST_F(DielineManagerTest, operationPropertiesSignalOnlyRealChanges)
{
    LongOperation *operation = manager.prepareOperation(nullptr);
    QSignalSpy description(operation, &LongOperation::descriptionChanged);
    QSignalSpy created(operation, &LongOperation::createdChanged);
    EXPECT_TRUE(qobject_cast<aux::Result *>(operation->result())->ok());
    operation->setDescription("Pulling");
    operation->setDescription("Pulling");
    // The property starts out false, so this call must not signal; only the change to true does.
    operation->setCreated(false);
    operation->setCreated(true);
    EXPECT_EQ(description.count(), 1);
    EXPECT_EQ(created.count(), 1);
    delete operation;
}

struct PullCase
{
    const char *what;
    eAnswer answer;
    bool ok;
    const char *title;
    const char *description; // empty: not checked
};

void PrintTo(const PullCase &c, std::ostream *out) { *out << c.what; }

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class FakePullTest : public DielineManagerTest, public ::testing::WithParamInterface<PullCase>
{
};

TEST_P(FakePullTest, endsWithExactlyOneDoneAndTheRightResult)
{
    const PullCase &c = GetParam();
    fake->answer = c.answer;
    // Both rounds share one document. With a successful answer the first goes from 0 elements to
    // 1; the second adds Box 1, so before is 2 and the count stays 2.
    for (const bool update : { false, true }) {
        SCOPED_TRACE(update ? "update" : "new element");
        // Each round starts with an empty stack, so the check for 0 after a failure counts this
        // pull alone.
        document->undoStack()->clear();
        QuorvelElement *box = update ? addBox1() : nullptr;
        const int before = elementCount();
        const Run run = finish(true, kGenerated, box);
        letTimePass(); // a second answer or a stray time-out would show here
        ASSERT_EQ(run.done->count(), 1);
        const aux::Result *result = resultOf(run);
        EXPECT_EQ(result->ok(), c.ok) << result->description().toStdString();
        EXPECT_EQ(result->title(), QString::fromUtf8(c.title));
        if (*c.description) {
            EXPECT_EQ(result->description(), QString::fromUtf8(c.description));
        }
        if (c.ok) {
            EXPECT_EQ(elementCount(), update ? before : before + 1);
            EXPECT_EQ(run.operation->element()->get_dataProperty("name").toString(),
                update ? "Box 1" : "Fake box");
        } else {
            EXPECT_EQ(elementCount(), before);
            EXPECT_EQ(document->undoStack()->count(), 0);
            if (box) {
                EXPECT_TRUE(box->dieline()->dieline()->folds.empty());
            }
        }
        delete run.operation;
    }
}

// An exception from load() or createElement() and an error text from the provider all get the
// title "Error getting data"; a result that createElement() returns is passed on with its own
// title. A silent failure gets a default text, and a missing answer ends in the time-out.
INSTANTIATE_TEST_SUITE_P(Answers, FakePullTest,
    ::testing::Values(PullCase { "now", eAnswer::Now, true, "", "" },
        PullCase { "later", eAnswer::Later, true, "", "" },
        PullCase { "twice", eAnswer::Twice, true, "", "" },
        PullCase { "failure", eAnswer::Fail, false, "Error getting data", "Server said no" },
        PullCase { "silent failure", eAnswer::FailSilently, false, "Error getting data",
            "Quorvel failed to get a dieline, nothing returned" },
        PullCase { "throwing load", eAnswer::Throw, false, "Error getting data", "Socket closed" },
        PullCase { "throwing createElement", eAnswer::BadDieline, false, "Error getting data",
            "Broken layout" },
        PullCase { "refused createElement", eAnswer::RefusedDieline, false, "Bad layout", "No" },
        PullCase { "no answer", eAnswer::Never, false, "Error getting data",
            "The dieline source or target did not answer in time." }),
    qv::test::NameFromWhat());

TEST_F(DielineManagerTest, aMissingJsonFileFailsAtOnceAndAddsNothing)
{
    // start() moves no time, so the single done has to come from inside pull().
    const Run run = start(true, DielineId(QStringLiteral("json:///no/such/file.json")));
    ASSERT_EQ(run.done->count(), 1);
    EXPECT_EQ(resultOf(run)->title(), "Error getting data");
    EXPECT_TRUE(resultOf(run)->description().startsWith("Can not open file: "));
    EXPECT_EQ(elementCount(), 0);
    delete run.operation;
}

TEST_F(DielineManagerTest, anElementDeletedBeforeTheAnswerFailsTheUpdateSafely)
{
    fake->answer = eAnswer::Later;
    // The element isn't put in the document's list, so the reset() below gives up its owner and
    // deletes it while the answer is still 10 ms away.
    auto element = app::model::createQuorvelElement(document.get());
    Run run = start(true, kGenerated, element.get());
    element.reset();
    letTimePass();
    ASSERT_EQ(run.done->count(), 1);
    EXPECT_EQ(resultOf(run)->description(), "The element was deleted before its dieline arrived.");
    EXPECT_EQ(run.operation->element(), nullptr);
    EXPECT_EQ(elementCount(), 0);
    delete run.operation;
}

TEST_F(DielineManagerTest, aDeletedOperationIsNeverTouched)
{
    fake->answer = eAnswer::Later;
    Run run = start(true, kGenerated);
    delete run.operation;
    letTimePass();
    // The pull itself still lands: only its report has nobody to go to.
    EXPECT_EQ(elementCount(), 1);
}

struct PushCase
{
    const char *what;
    const char *address; // "%1" is the private folder
    eAnswer answer;
    bool saves;
    bool ok;
    const char *title;
};

void PrintTo(const PushCase &c, std::ostream *out) { *out << c.what; }

class PushTest : public DielineManagerTest, public ::testing::WithParamInterface<PushCase>
{
};

TEST_P(PushTest, reportsTheProvidersResult)
{
    const PushCase &c = GetParam();
    // Pulls the sample first, so there is an element with a real dieline to push; the fake's
    // settings come after this and affect only the push.
    finish(true, kPizzaBox);
    ASSERT_EQ(elementCount(), 1);
    fake->answer = c.answer;
    fake->saves = c.saves;
    const QString folder = qv::test::privateRoot() + "/push";
    QDir().mkpath(folder);
    QString address = QString::fromUtf8(c.address);
    if (address.contains("%1"))
        address = address.arg(folder);
    const DielineId id(address);
    const Run run = finish(false, id, elementAt(0));
    letTimePass();
    ASSERT_EQ(run.done->count(), 1);
    EXPECT_EQ(resultOf(run)->ok(), c.ok) << resultOf(run)->description().toStdString();
    EXPECT_EQ(resultOf(run)->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(run.operation->element(), elementAt(0));
    if (id.scheme() != "generator" && c.ok) {
        // size() is 0 for a file that doesn't exist, so this also checks that there is one.
        EXPECT_GT(QFileInfo(dielineIdToPath(id)).size(), 0);
    }
    // The manager has to ask canSave() first and fail the push without calling save().
    if (!c.saves) {
        EXPECT_EQ(fake->saveCalls, 0);
    }
    delete run.operation;
}

// The generator cases reach the fake, whose answer and saves fields choose the outcome. An
// exception and a time-out share the title "Error sending data"; a refusal keeps the provider's
// own.
INSTANTIATE_TEST_SUITE_P(Targets, PushTest,
    ::testing::Values(PushCase { "json", "json://%1/box.json", eAnswer::Now, true, true, "" },
        PushCase { "eps", "eps://%1/box.eps", eAnswer::Now, true, true, "" },
        PushCase { "json unwritable", "json://%1/box.json/x/y.json", eAnswer::Now, true, false,
            "Failed to save JSON" },
        PushCase { "later success", "generator:///", eAnswer::Now, true, true, "" },
        PushCase { "later failure", "generator:///", eAnswer::Fail, true, false, "Push refused" },
        PushCase {
            "cannot save", "generator:///", eAnswer::Now, false, false, "Failed to save dieline" },
        PushCase {
            "throwing save", "generator:///", eAnswer::Throw, true, false, "Error sending data" },
        PushCase {
            "no answer", "generator:///", eAnswer::Never, true, false, "Error sending data" }),
    qv::test::NameFromWhat());

TEST_F(DielineManagerTest, illustratorIsReportedAsNotConnected)
{
    // The fixture gives the manager no factory for Illustrator, so the type is known but nothing
    // serves it; pull and push then end with the same text.
    const DielineId id(QStringLiteral("illustrator:///&id=3"));
    EXPECT_FALSE(manager.isValidId(id));
    EXPECT_TRUE(
        manager.providerConnections(eProviderType::Illustrator, eDirection::Pull).isEmpty());
    QuorvelElement *box = addBox1();
    for (const bool isPull : { true, false }) {
        const Run run = start(isPull, id, box);
        letTimePass();
        ASSERT_EQ(run.done->count(), 1);
        EXPECT_FALSE(resultOf(run)->ok());
        EXPECT_EQ(resultOf(run)->description(), "Illustrator is not connected.");
        delete run.operation;
    }
    EXPECT_EQ(box->get_dataProperty("name").toString(), "Box 1");
}

TEST_F(DielineManagerTest, answersQuestionsAboutSourcesAndTargets)
{
    EXPECT_FALSE(manager.isValidId(DielineId()));
    EXPECT_FALSE(manager.isValidId(DielineId(QStringLiteral("svg:///x.svg"))));
    EXPECT_TRUE(manager.isValidId(kPizzaBox));
    EXPECT_TRUE(manager.providerConnections(eProviderType::Unknown, eDirection::Pull).isEmpty());
    EXPECT_TRUE(manager.providerConnections(eProviderType::Count, eDirection::Push).isEmpty());

    // Ascending type order: generator, EPS, JSON.
    QStringList names;
    for (const QVariant &entry : manager.connections(eDirection::Push))
        names << entry.toMap()["name"].toString();
    EXPECT_EQ(names, QStringList({ "Fake", "EPS Exporter", "JSON" }));

    const Run run = start(true, DielineId(QStringLiteral("svg:///x.svg")));
    EXPECT_EQ(run.done->count(), 1);
    EXPECT_FALSE(resultOf(run)->ok());
    delete run.operation;
}

TEST_F(DielineManagerTest, aProviderThatCannotStartIsReportedAndLeftOut)
{
    // The list isn't part of the fixture, so entries of earlier tests may still be in it.
    qv::test::reportedEvents().clear();
    // The constructor calls the factories and reports one that throws instead of passing the
    // exception on; the next type still gets its provider. The lambda needs its written return
    // type, because with nothing but a throw it would be deduced as void.
    DielineManager partial([this] { return document; },
        { { eProviderType::Illustrator,
              []() -> DielineManager::ProviderPtr {
                  throw toolbox::error::exception("Can't listen on that port");
              } },
            { eProviderType::Server, [this] { return fake; } } });
    ASSERT_EQ(qv::test::reportedEvents().size(), 1u);
    const auto &event = qv::test::reportedEvents()[0];
    EXPECT_EQ(event.message, "Can't listen on that port");
    EXPECT_EQ(event.location, "app::dieline::DielineManager::DielineManager()");
    EXPECT_EQ(event.flags, 0);
    EXPECT_FALSE(partial.isValidId(DielineId(QStringLiteral("illustrator:///&id=1"))));
    EXPECT_TRUE(partial.isValidId(kGenerated));

    // The providers that did start still announce their changes.
    QSignalSpy changed(&partial, &DielineManager::connectionsChanged);
    ASSERT_TRUE(fake->notifier);
    // The fake serves the fixture's manager too, but the notifier it holds now has to reach
    // partial.
    fake->notifier();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DielineManagerTest, theDefaultProvidersServeEveryType)
{
    // The Illustrator link listens on a port that is free now, not on the plug-ins' own.
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The probe closes before the manager is built, so
    // that the link can listen there.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    app::settings()->set(QStringLiteral("NetworkPort3"), probe.serverPort());
    probe.close();
    DielineManager defaults([this] { return document; });
    // The port is needed only while defaults is built; removing the setting keeps it from leaking
    // into later tests.
    app::settings()->removeValue(QStringLiteral("NetworkPort3"));
    for (const auto type : { eProviderType::Package, eProviderType::Server, eProviderType::EPS,
             eProviderType::JSON }) {
        EXPECT_TRUE(defaults.isValidId(makeDielineId(type))) << static_cast<int>(type);
    }
    // No plug-in is connected, but the link answers for itself.
    const DielineId plugIn = makeDielineId(eProviderType::Illustrator, { { "id", 1 } });
    EXPECT_FALSE(defaults.isValidId(plugIn));
    // Does what start() does, but on defaults. These operations aren't in started, so each is
    // deleted below by hand; both pulls must end before pull() returns, as nothing here advances
    // time.
    const auto finished = [&](const DielineId &id) {
        Run r;
        r.operation = defaults.prepareOperation(nullptr);
        r.done = std::make_unique<QSignalSpy>(r.operation.data(), &LongOperation::done);
        defaults.pull(r.operation, id);
        return r;
    };
    const Run refused = finished(plugIn);
    ASSERT_EQ(refused.done->count(), 1);
    EXPECT_EQ(resultOf(refused)->description(),
        QStringLiteral("Specified Illustrator instance is not available anymore"));
    delete refused.operation;
    const Run run = finished(kPizzaBox);
    ASSERT_EQ(run.done->count(), 1);
    EXPECT_TRUE(resultOf(run)->ok());
    EXPECT_EQ(elementCount(), 1);
    delete run.operation;
}

} // namespace
