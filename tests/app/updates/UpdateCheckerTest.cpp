// The update checker against a stub service on 127.0.0.1: version comparison, the request's
// query, redirects and the address rules, the replies, the weekly reminder and the start-up
// check.

#include "app/updates/UpdateChecker.h"
#include "app/common/Settings.h"
#include "app/shell/platform/OSVersion.h"
#include "app/updates/NetworkRequest.h"
#include "app/updates/UpdateCheckerBridge.h"
#include "app/updates/VersionChecker.h"
#include "tests/app/updates/StubUpdateService.h"
#include "tests/support/ManualClock.h"
#include "tests/support/Patience.h"
#include "tests/support/TestHelpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using qv::test::release;
using qv::test::StubUpdateService;

// The application's side, held in fields the tests set and read.
class FakeBridge : public IUpdateCheckerBridge
{
public:
    // Tests that need another application set the fields further down, and the getters return
    // whatever those hold at the moment of the call.
    QString applicationName() const override { return QStringLiteral("Quorvel"); }
    QString applicationVersion() const override { return version; }
    bool isBeta() const override { return beta; }
    bool disabled() const override { return disabledAtStart; }
    bool notifyAboutUpdates() const override { return notify; }
    bool includingBetas() const override { return betas; }
    QDate lastUpdateChecked() const override { return last; }
    // Writes to the field that lastUpdateChecked() reads, so a test can see what later() stored
    // and then move today relative to it.
    void setLastUpdateChecked(const QDate &date) override { last = date; }
    // Read once by every check that is sent.
    QString extras() const override
    {
        // The getter is const, so the counter it bumps is mutable. The start-up tests read it to
        // tell that a check has begun without waiting for the network.
        ++checks;
        return extrasText;
    }
    void log(const QString &text) override { logs << text; }
    QString logFile() const override { return logPath; }
    QUrl serviceAddress() const override { return address; }

    QString version = QStringLiteral("3.4.4");
    bool beta = false;
    bool disabledAtStart = false;
    bool notify = true;
    bool betas = false;
    // A default QDate is null, so each test begins as if Later had not been chosen before.
    QDate last;
    QString extrasText;
    QUrl address;
    QStringList logs;
    // Ends up as the last line of the presenter's error text; a test clears it to stand for
    // logging without a file.
    QString logPath = QStringLiteral("/tmp/Quorvel/application.txt");
    mutable int checks = 0;
};

// ---- Version comparison

struct VersionCase
{
    const char *current;
    const char *latest;
    bool newer;
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a row; without it a
// failing row would show as raw bytes.
void PrintTo(const VersionCase &c, std::ostream *out) { *out << c.current << " -> " << c.latest; }

class NeedUpdateTest : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(NeedUpdateTest, comparesMajorMinorAndPatchAsNumbers)
{
    const VersionCase &c = GetParam();
    EXPECT_EQ(
        VersionChecker::needUpdate(QString::fromLatin1(c.current), QString::fromLatin1(c.latest)),
        c.newer);
}

INSTANTIATE_TEST_SUITE_P(Table, NeedUpdateTest,
    ::testing::Values(VersionCase { "3.4.4", "3.4.10", true }, VersionCase { "3.4.4", "3.5", true },
        VersionCase { "3.4.4", "4", true }, VersionCase { "3.4.4", "3.4.4", false },
        VersionCase { "3.4.4", "3.4.4.1", false }, VersionCase { "3.4.4", "3.4", false },
        VersionCase { "3.4.4", "3.4.3", false }, VersionCase { "3.10.0", "3.9.99", false },
        VersionCase { "3.4.4", " 3.4.5 ", true }, VersionCase { "3.4.4", "3.4.5.beta", true }),
    (qv::test::NameFromIndexAnd<&VersionCase::current, &VersionCase::latest>()));

TEST(NeedUpdate, aPartThatIsNoNumberThrows)
{
    // The two dots of 3..5 and the trailing dot of 3.4. leave an empty part, which is no number
    // either. Only the first three parts are held to this, as 3.4.5.beta passes in the table
    // above.
    for (const char *latest : { "v3.5", "3..5", "3.4.x", "", "3.4." }) {
        try {
            VersionChecker::needUpdate(QStringLiteral("3.4.4"), QString::fromLatin1(latest));
            // Reached only when nothing was thrown; without it such a text would pass silently.
            ADD_FAILURE() << latest << " was read";
        } catch (const std::runtime_error &e) {
            // The letter row of ReplyTest expects the same text inside a log line, so a change of
            // wording has to be made in both places.
            EXPECT_STREQ(
                e.what(), "VersionChecker::parse_version(): can't parse version into number");
        }
    }
}

// ---- Addresses

struct AddressCase
{
    const char *url;
    const char *from; // the page that redirects, or ""
    bool allowed;
};

void PrintTo(const AddressCase &c, std::ostream *out) { *out << c.from << " -> " << c.url; }

class AddressTest : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(AddressTest, httpsOrPlainHttpToLoopbackAndNeverDownFromHttps)
{
    const AddressCase &c = GetParam();
    // refusal() returns the reason, or an empty string when the address may be asked, so emptiness
    // is the verdict. An empty from stands for a first request that no page redirected.
    const QString refused = NetworkRequest::refusal(
        QUrl(QString::fromLatin1(c.url)), QUrl(QString::fromLatin1(c.from)));
    EXPECT_EQ(refused.isEmpty(), c.allowed) << refused.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, AddressTest,
    ::testing::Values(AddressCase { "https://updates.example.com/updates", "", true },
        AddressCase { "http://127.0.0.1:8080/updates", "", true },
        AddressCase { "http://[::1]:8080/updates", "", true },
        AddressCase { "http://updates.example.com/updates", "", false },
        AddressCase { "http://localhost.example.com/updates", "", false },
        AddressCase { "ftp://127.0.0.1/updates", "", false },
        AddressCase { "file:///etc/passwd", "", false },
        AddressCase { "https://b.example.com/updates", "http://127.0.0.1/updates", true },
        AddressCase { "http://127.0.0.1/updates", "https://a.example.com/updates", false },
        AddressCase { "http://b.example.com/updates", "https://a.example.com/updates", false }),
    qv::test::NameFromIndexAnd<&AddressCase::url>());

// ---- Checks against the stub

class UpdateCheckerTest : public ::testing::Test
{
protected:
    // A test that wants another service overrides this address before it starts a check.
    void SetUp() override { bridge->address = stub.address(); }

    // Builds the checker on first use, so that a test can set up the bridge beforehand, and fills
    // presenter along the way; presenter is null until this has run. Handing out the presenter
    // cancels a start-up check, so the tests of start() build a checker of their own.
    UpdateChecker &checker()
    {
        if (!m_checker) {
            // The clock and the date are separate inputs: advancing the clock runs timers but
            // leaves today alone. The lambda reads today at each call, so a test may move the date
            // while the checker exists.
            m_checker = std::make_unique<UpdateChecker>(bridge, clock, [this] { return today; });
            presenter = m_checker->presenter();
        }
        return *m_checker;
    }

    // Runs one check from the presenter, as the popup does, and waits for its outcome.
    void check()
    {
        checker();
        QSignalSpy changed(presenter.get(), &UpdateCheckerPresenter::statusChanged);
        presenter->startChecking();
        // A check that is refused at once is already past this state, so it cannot go through this
        // helper. A failed ASSERT leaves only check(); the calling test runs on, marked as failed.
        ASSERT_EQ(presenter->status(), QStringLiteral("checking"));
        // wait() counts only signals that arrive while it waits, so a change emitted within
        // startChecking() itself does not end it early.
        ASSERT_TRUE(changed.wait(qv::test::kPatienceMs));
    }

    StubUpdateService stub;
    std::shared_ptr<FakeBridge> bridge = std::make_shared<FakeBridge>();
    std::shared_ptr<qv::test::ManualClock> clock = std::make_shared<qv::test::ManualClock>();
    QDate today { 2026, 12, 15 };
    std::shared_ptr<UpdateCheckerPresenter> presenter;

private:
    // Declared last and so destroyed first, while the date its lambda reads, the clock, the bridge
    // and the stub are still there.
    std::unique_ptr<UpdateChecker> m_checker;
};

// Two checks on one presenter, first without betas and extras, then with both. The first shows
// that the two optional items are left out altogether and not sent empty.
TEST_F(UpdateCheckerTest, queryNamesProductVersionHostSystemInOrder)
{
    stub.reply(release(QStringLiteral("3.4.4")));
    check();
    bridge->betas = true;
    bridge->extrasText = QStringLiteral("a b&c=d/é");
    check();
    ASSERT_EQ(stub.targets.size(), 2);

    const QString os = QStringLiteral("%1 %2").arg(osver::GetOSName(), osver::GetOSVersion());
    // Compared as an ordered list in encoded form, so a changed order, a missing item or another
    // escaping each fails. toPercentEncoding() also escapes the blank between system name and
    // version, as %20.
    QStringList expected { "product=Quorvel", "current=3.4.4",
        "host=" + QUrl::toPercentEncoding(PlatformGetHostName()),
        "os=" + QUrl::toPercentEncoding(os) };
    // Splitting at the ampersand is right only because one inside a value arrives as %26.
    const auto itemsOf = [](const QByteArray &target) {
        EXPECT_TRUE(target.startsWith("/updates?")) << target.constData();
        return QString::fromLatin1(target.mid(target.indexOf('?') + 1)).split(QLatin1Char('&'));
    };
    EXPECT_EQ(itemsOf(stub.targets[0]), expected);
    // The blank goes as %20 and not as a plus, and é as its two UTF-8 bytes C3 A9. Left unescaped,
    // the & would start an item c of its own.
    expected << "beta=1"
             << "extras=a%20b%26c%3Dd%2F%C3%A9";
    EXPECT_EQ(itemsOf(stub.targets[1]), expected);
    // Decoded, the items read back as given.
    const QUrlQuery query(QString::fromLatin1(stub.targets[1].mid(9)));
    // The nine characters cut off above are /updates? itself. The default decoding of QUrlQuery
    // may leave some escapes in place, so full decoding is asked for.
    EXPECT_EQ(query.queryItemValue("os", QUrl::FullyDecoded), os);
    EXPECT_EQ(query.queryItemValue("extras", QUrl::FullyDecoded), bridge->extrasText);
}

struct ReplyCase
{
    const char *name;
    QVariantMap reply;
    const char *status;
    // Empty in the rows whose status is not free.
    const char *versionNew;
    const char *log; // the bridge's log line, or "" for none
};

void PrintTo(const ReplyCase &c, std::ostream *out) { *out << c.name; }

// Uses WithParamInterface because TestWithParam derives from ::testing::Test itself and would
// bring in a second copy of that base.
class ReplyTest : public UpdateCheckerTest, public ::testing::WithParamInterface<ReplyCase>
{
};

TEST_P(ReplyTest, showsTheOutcomeAndLogsFailures)
{
    const ReplyCase &c = GetParam();
    stub.reply(c.reply);
    check();
    EXPECT_EQ(presenter->status(), QString::fromLatin1(c.status));
    EXPECT_EQ(presenter->versionNew(), QString::fromLatin1(c.versionNew));
    // An empty log column means the check went well, with or without an update: nothing logged and
    // no error text. Otherwise the whole list is compared, so a second log line fails as well.
    if (*c.log) {
        EXPECT_EQ(bridge->logs, QStringList { QString::fromUtf8(c.log) });
        // The error says where the log is, which holds the reason.
        EXPECT_EQ(presenter->error(),
            QStringLiteral("Quorvel failed to check for updates.\nTry again later or see the log "
                           "for more information:\n/tmp/Quorvel/application.txt"));
    } else {
        EXPECT_TRUE(bridge->logs.isEmpty()) << bridge->logs.join('\n').toStdString();
        EXPECT_TRUE(presenter->error().isEmpty());
    }
    // Only a found update has a page to offer, and its address must come through unchanged.
    if (presenter->status() == QLatin1String("free")) {
        EXPECT_EQ(presenter->urlUpdate(), c.reply.value("url").toString());
    }
}

// Takes the map by value and returns the changed copy, so calls can be nested inside a table row.
// Removing an absent key does nothing.
QVariantMap without(QVariantMap map, const QString &key)
{
    map.remove(key);
    return map;
}

// insert() replaces the value of a key that is already there, so this can add a key or override
// one.
QVariantMap with(QVariantMap map, const QString &key, const QVariant &value)
{
    map.insert(key, value);
    return map;
}

// Each failing row spoils one thing in a complete reply. A missing key leaves an empty value in
// the log line, which tells which one was absent. An error key fails the check even with the rest
// intact, and so does a release page that is not https, although 3.5 is newer. Versions that do
// not exceed 3.4.4 in their first three parts end as none. In versionNew the blanks around 3.5 are
// gone, and beta adds its suffix.
INSTANTIATE_TEST_SUITE_P(Table, ReplyTest,
    ::testing::Values(ReplyCase { "newerPatch", release("3.4.10"), "free", "3.4.10", "" },
        ReplyCase { "newerMinor", release(" 3.5 "), "free", "3.5", "" },
        ReplyCase { "beta", with(release("3.5.0"), "beta", 1), "free", "3.5.0 (beta)", "" },
        ReplyCase { "same", release("3.4.4"), "none", "", "" },
        ReplyCase { "fourthPart", release("3.4.4.1"), "none", "", "" },
        ReplyCase { "shorter", release("3.4"), "none", "", "" },
        ReplyCase { "letter", release("v3.5"), "error", "",
            "Error checking for updates: Update checker failed: "
            "VersionChecker::parse_version(): can't parse version into number" },
        ReplyCase { "noUrl", without(release("3.5"), "url"), "error", "",
            "Error checking for updates: version = 3.5, date = 2026-12-01, url = " },
        ReplyCase { "noVersion", without(release("3.5"), "version"), "error", "",
            "Error checking for updates: version = , date = 2026-12-01, url = "
            "https://example.com/release" },
        ReplyCase { "noDate", without(release("3.5"), "build-date"), "error", "",
            "Error checking for updates: version = 3.5, date = , url = "
            "https://example.com/release" },
        ReplyCase { "serviceError", with(release("3.5"), "error", "busy"), "error", "",
            "Error checking for updates: busy" },
        ReplyCase { "plainHttpPage", release("3.5", "http://example.com/release"), "error", "",
            "Error checking for updates: the release page is no https address: "
            "http://example.com/release" },
        ReplyCase { "filePage", release("3.5", "file:///etc/passwd"), "error", "",
            "Error checking for updates: the release page is no https address: "
            "file:///etc/passwd" }),
    [](const ::testing::TestParamInfo<ReplyCase> &row) { return std::string(row.param.name); });

TEST_F(UpdateCheckerTest, bodyThatIsNoJsonObjectLacksEveryKey)
{
    // An array is valid JSON but no object, so this fails like a reply that lacks version, date
    // and url all at once, not with a parse error.
    stub.answer(QStringLiteral("/updates"), { 200, "[1, 2]", {} });
    check();
    EXPECT_EQ(presenter->status(), QStringLiteral("error"));
    EXPECT_EQ(bridge->logs,
        QStringList { QStringLiteral("Error checking for updates: version = , date = , url = ") });
}

TEST_F(UpdateCheckerTest, networkErrorIsLoggedWithCodeAndMessage)
{
    stub.answer(QStringLiteral("/updates"), { 404, "{}", {} });
    check();
    EXPECT_EQ(presenter->status(), QStringLiteral("error"));
    ASSERT_EQ(bridge->logs.size(), 1);
    // 203 is Qt's ContentNotFoundError, its own code for the HTTP status 404. The message that
    // follows is Qt's wording, so only the beginning is compared.
    EXPECT_TRUE(bridge->logs[0].startsWith(
        QStringLiteral("Error checking for updates: Error code: 203, error message: ")))
        << bridge->logs[0].toStdString();
}

// A log that goes to the console only has no file to name.
TEST_F(UpdateCheckerTest, withoutALogFileTheErrorNamesNone)
{
    // Cleared before check(), so the failure finds no path. The text then drops the whole hint at
    // the log, not just the path.
    bridge->logPath.clear();
    stub.answer(QStringLiteral("/updates"), { 404, "{}", {} });
    check();
    EXPECT_EQ(presenter->status(), QStringLiteral("error"));
    EXPECT_EQ(presenter->error(),
        QStringLiteral("Quorvel failed to check for updates.\nTry again later."));
}

TEST_F(UpdateCheckerTest, currentVersionShowsTheBetaSuffix)
{
    bridge->beta = true;
    // This call also fills presenter, which the next two lines use, so it has to come first. No
    // check has run yet, hence unknown.
    EXPECT_EQ(checker().presenter()->versionCurrent(), QStringLiteral("3.4.4 (beta)"));
    EXPECT_EQ(presenter->appName(), QStringLiteral("Quorvel"));
    EXPECT_EQ(presenter->status(), QStringLiteral("unknown"));
}

TEST_F(UpdateCheckerTest, relativeRedirectsAreResolvedAgainstTheCurrentPage)
{
    // A relative target replaces the last segment of /updates, giving /moved/here with its own
    // query, while /final begins with a slash and replaces the whole path. The stub finds its
    // entry by path alone, so /moved/here also matches with ?x=1 behind it.
    stub.redirect(QStringLiteral("/updates"), "moved/here?x=1");
    stub.redirect(QStringLiteral("/moved/here"), "/final");
    stub.answer(QStringLiteral("/final"),
        { 200, QJsonDocument(QJsonObject::fromVariantMap(release("3.5"))).toJson(), {} });
    check();
    EXPECT_EQ(presenter->status(), QStringLiteral("free")) << bridge->logs.join('\n').toStdString();
    ASSERT_EQ(stub.targets.size(), 3);
    // The exact match also shows that the query of the first request is not carried along to the
    // redirected page.
    EXPECT_EQ(stub.targets[1], QByteArray("/moved/here?x=1"));
    EXPECT_EQ(stub.targets[2], QByteArray("/final"));
}

TEST_F(UpdateCheckerTest, cyclicRedirectNamesTheRepeatedPage)
{
    // A -> B -> C -> B
    stub.redirect(QStringLiteral("/updates"), "/b");
    stub.redirect(QStringLiteral("/b"), "/c");
    stub.redirect(QStringLiteral("/c"), "/b");
    check();
    EXPECT_EQ(presenter->status(), QStringLiteral("error"));
    const QString b = stub.address().toString() + QStringLiteral("/b");
    EXPECT_EQ(bridge->logs,
        QStringList { QStringLiteral("Error checking for updates: Cyclic redirection to: ") + b });
    // The requests are /updates, /b and /c; the second visit to /b is recognised before it is
    // sent.
    EXPECT_EQ(stub.targets.size(), 3);
}

TEST_F(UpdateCheckerTest, atMostTenRedirectsAreFollowed)
{
    // Lays /updates -> /r1 -> ... -> /r<length>, where the last page answers with a release, so
    // length redirects take length + 1 requests. Laying 11 over an earlier 10 turns /r10 from an
    // answer into a redirect, which relies on the later entry replacing the earlier.
    const auto chain = [this](int length) {
        stub.redirect(QStringLiteral("/updates"), "/r1");
        for (int i = 1; i < length; ++i)
            stub.redirect(QStringLiteral("/r%1").arg(i), "/r" + QByteArray::number(i + 1));
        stub.answer(QStringLiteral("/r%1").arg(length),
            { 200, QJsonDocument(QJsonObject::fromVariantMap(release("3.5"))).toJson(), {} });
    };
    chain(10);
    check();
    EXPECT_EQ(presenter->status(), QStringLiteral("free")) << bridge->logs.join('\n').toStdString();
    EXPECT_EQ(stub.targets.size(), 11);

    // The stub collects targets across checks, so the list is emptied to count the second chain by
    // itself.
    stub.targets.clear();
    chain(11);
    check();
    EXPECT_EQ(presenter->status(), QStringLiteral("error"));
    // Again 11 requests, /updates and /r1 to /r10. The eleventh redirect, sent by /r10, is not
    // followed, so /r11 is named in the log but not asked.
    EXPECT_EQ(stub.targets.size(), 11);
    ASSERT_EQ(bridge->logs.size(), 1);
    EXPECT_EQ(bridge->logs[0],
        QStringLiteral("Error checking for updates: More than 10 redirections, the last to: ")
            + stub.address().toString() + QStringLiteral("/r11"));
}

TEST_F(UpdateCheckerTest, redirectToAPlainHttpPageElsewhereIsRefused)
{
    // Refused for its own sake, being neither https nor loopback; the page that redirects is an
    // allowed one.
    stub.redirect(QStringLiteral("/updates"), "http://updates.example.com/updates");
    check();
    EXPECT_EQ(presenter->status(), QStringLiteral("error"));
    EXPECT_EQ(bridge->logs,
        QStringList { QStringLiteral("Error checking for updates: Refused update service address: "
                                     "http://updates.example.com/updates") });
    EXPECT_EQ(stub.targets.size(), 1);
}

TEST_F(UpdateCheckerTest, plainHttpServiceElsewhereIsNeverAsked)
{
    bridge->address = QUrl(QStringLiteral("http://updates.example.com"));
    checker();
    // Refused before anything is sent.
    presenter->startChecking();
    // The outcome is there as soon as startChecking() returns, with no wait. check() expects
    // checking at this point, so it is not used here.
    EXPECT_EQ(presenter->status(), QStringLiteral("error"));
    ASSERT_EQ(bridge->logs.size(), 1);
    // The line goes on with the query, which names the host and system of the machine running the
    // test, so only its beginning is compared.
    EXPECT_TRUE(bridge->logs[0].startsWith(QStringLiteral("Error checking for updates: Refused "
                                                          "update service address: "
                                                          "http://updates.example.com/updates?")))
        << bridge->logs[0].toStdString();
}

TEST_F(UpdateCheckerTest, secondStartWhileCheckingSendsNothing)
{
    stub.reply(release("3.5"));
    // Keeps the reply back until release(), so the second start surely falls into a running check.
    stub.hold();
    checker();
    QSignalSpy requested(&stub, &StubUpdateService::requested);
    presenter->startChecking();
    presenter->startChecking();
    ASSERT_TRUE(requested.wait(qv::test::kPatienceMs));
    EXPECT_EQ(presenter->status(), QStringLiteral("checking"));
    EXPECT_EQ(bridge->checks, 2);
    // Created only now, so it records the outcome and no earlier change of status.
    QSignalSpy changed(presenter.get(), &UpdateCheckerPresenter::statusChanged);
    stub.release();
    ASSERT_TRUE(changed.wait(qv::test::kPatienceMs));
    EXPECT_EQ(presenter->status(), QStringLiteral("free"));
    // Both starts together put a single request to the stub.
    EXPECT_EQ(stub.targets.size(), 1);
}

// A service that takes the request and never answers: the check gives up after the time-out,
// the answer that comes after all is dropped, and the next check is sent.
TEST_F(UpdateCheckerTest, silentServiceEndsTheCheckAfterTheTimeOut)
{
    using std::chrono::milliseconds;
    stub.reply(release("3.5"));
    stub.hold();
    checker();
    QSignalSpy requested(&stub, &StubUpdateService::requested);
    presenter->startChecking();
    ASSERT_TRUE(requested.wait(10000));

    // The time-out runs on the manual clock, so real time spent waiting for the request does not
    // count towards it. One millisecond short of the limit the check still runs, and the next one
    // ends it. Calls that fall due run inside advance(), so the status can be read straight after.
    clock->advance(NetworkRequest::kTimeout - milliseconds(1));
    EXPECT_EQ(presenter->status(), QStringLiteral("checking"));
    EXPECT_TRUE(bridge->logs.isEmpty());
    clock->advance(milliseconds(1));
    EXPECT_EQ(presenter->status(), QStringLiteral("error"));
    EXPECT_EQ(bridge->logs,
        QStringList { QStringLiteral(
            "Error checking for updates: No answer from the update service within 30 s") });

    stub.release();
    // Gives the released answer its chance to reach the checker, which has to leave the error and
    // the single log line as they are.
    QCoreApplication::processEvents();
    EXPECT_EQ(presenter->status(), QStringLiteral("error"));
    EXPECT_EQ(bridge->logs.size(), 1);

    // The given-up check's time-out never ends the next one, which is answered.
    stub.reply(release("3.5"));
    check();
    EXPECT_EQ(presenter->status(), QStringLiteral("free"));
    EXPECT_EQ(stub.targets.size(), 2);
    // A whole time-out passes after the answer, and the finished check must not turn into an
    // error.
    clock->advance(NetworkRequest::kTimeout);
    EXPECT_EQ(presenter->status(), QStringLiteral("free"));
    EXPECT_EQ(bridge->logs.size(), 1);
}

TEST_F(UpdateCheckerTest, laterSilencesTheNoticeForSixDaysNotSeven)
{
    stub.reply(release("3.5"));
    checker();
    // The notice is updateFound on the checker, while the presenter's status shows a found update
    // whether or not there is a notice. The test follows both to tell them apart.
    QSignalSpy found(&checker(), &UpdateChecker::updateFound);
    check();
    EXPECT_EQ(found.count(), 1);

    presenter->later();
    EXPECT_EQ(bridge->last, today);
    EXPECT_EQ(presenter->status(), QStringLiteral("unknown"));
    // The silence is measured from the stored date and ends on the seventh day: with 15 December
    // stored, the 21st is still quiet and the 22nd is not.
    for (int days : { 1, 6 }) {
        today = bridge->last.addDays(days);
        check();
        EXPECT_EQ(presenter->status(), QStringLiteral("free"));
        EXPECT_EQ(found.count(), 1) << days << " days after Later";
        presenter->close();
    }
    today = bridge->last.addDays(7);
    check();
    EXPECT_EQ(found.count(), 2);

    // Without notices, a found update only shows in the presenter.
    presenter->close();
    bridge->notify = false;
    // A null date lifts the silence after Later, so the switched-off notices alone keep the count
    // at 2.
    bridge->last = QDate();
    check();
    EXPECT_EQ(presenter->status(), QStringLiteral("free"));
    EXPECT_EQ(found.count(), 2);
}

TEST_F(UpdateCheckerTest, startUpCheckRunsOnceASecondAfterStart)
{
    stub.reply(release("3.5"));
    // Built here and not through checker(), which would take the presenter and so cancel the check
    // under test.
    auto own = std::make_unique<UpdateChecker>(bridge, clock);
    own->start();
    // Connecting after start() loses nothing, since the check waits for the manual clock.
    QSignalSpy found(own.get(), &UpdateChecker::updateFound);
    clock->advance(std::chrono::milliseconds(999));
    // The bridge's counter shows the moment exactly: no check at 999 ms, one at 1000.
    EXPECT_EQ(bridge->checks, 0);
    clock->advance(std::chrono::milliseconds(1));
    EXPECT_EQ(bridge->checks, 1);
    ASSERT_TRUE(found.wait(qv::test::kPatienceMs));
    // The outcome waits in the presenter for the popup.
    EXPECT_EQ(own->presenter()->status(), QStringLiteral("free"));

    // A second start() is ignored even though the first check is over; two seconds would be ample
    // for another delay of one second.
    own->start();
    clock->advance(std::chrono::seconds(2));
    EXPECT_EQ(bridge->checks, 1);
}

TEST_F(UpdateCheckerTest, handingOutThePresenterFirstCancelsTheStartUpCheck)
{
    auto own = std::make_unique<UpdateChecker>(bridge, clock);
    own->start();
    clock->advance(std::chrono::milliseconds(500));
    // The call to presenter() is the step under test. Made at 500 ms, halfway to the check, it
    // withdraws the waiting call, so at 1500 ms nothing has been sent and the clock holds no call
    // any more.
    EXPECT_EQ(own->presenter()->status(), QStringLiteral("unknown"));
    clock->advance(std::chrono::seconds(1));
    EXPECT_EQ(bridge->checks, 0);
    EXPECT_EQ(clock->pendingCalls(), 0);
}

TEST_F(UpdateCheckerTest, disabledSendsNothingAtStartButTheUserMayCheck)
{
    stub.reply(release("3.4.4"));
    bridge->disabledAtStart = true;
    auto own = std::make_unique<UpdateChecker>(bridge, clock);
    own->start();
    clock->advance(std::chrono::seconds(2));
    EXPECT_EQ(bridge->checks, 0);

    // disabled() still returns true here. It holds back the check made by start(), not one begun
    // from the presenter.
    presenter = own->presenter();
    QSignalSpy changed(presenter.get(), &UpdateCheckerPresenter::statusChanged);
    presenter->startChecking();
    ASSERT_TRUE(changed.wait(qv::test::kPatienceMs));
    EXPECT_EQ(presenter->status(), QStringLiteral("none"));
    EXPECT_EQ(stub.targets.size(), 1);
}

// ---- The application's bridge

TEST(UpdateCheckerBridge, readsAndWritesTheSettingsUnderUpdateChecker)
{
    Settings settings;
    // Emptied before the bridge is built, so that the expectations below meet the defaults and not
    // values left by an earlier run.
    settings.removeFolder(QStringLiteral("UpdateChecker"));
    UpdateCheckerBridge bridge;
    // The fallback is an empty QVariant, whose toInt() is 0, so the 1 has to come from the
    // settings themselves.
    EXPECT_EQ(settings.get(QStringLiteral("UpdateChecker/IncludingBetas"), QVariant()).toInt(), 1);
    EXPECT_TRUE(bridge.includingBetas());
    EXPECT_TRUE(bridge.isBeta());
    EXPECT_TRUE(bridge.extras().isEmpty());
    EXPECT_FALSE(bridge.disabled());
    EXPECT_TRUE(bridge.notifyAboutUpdates());
    EXPECT_FALSE(bridge.lastUpdateChecked().isValid());
    EXPECT_EQ(bridge.serviceAddress(), QUrl(QStringLiteral("https://updates.quillbarrow.com")));
    EXPECT_EQ(bridge.applicationName(), QStringLiteral("Quorvel"));

    // The bridge is not rebuilt after these writes, yet its getters must show them, so it may not
    // keep the values it read above.
    settings.set(QStringLiteral("UpdateChecker/Disabled"), true);
    settings.set(QStringLiteral("UpdateChecker/CheckForUpdates"), false);
    settings.set(
        QStringLiteral("UpdateChecker/ServiceAddress"), QStringLiteral("http://127.0.0.1:9"));
    bridge.setLastUpdateChecked(QDate(2026, 12, 8));
    EXPECT_TRUE(bridge.disabled());
    EXPECT_FALSE(bridge.notifyAboutUpdates());
    EXPECT_EQ(bridge.serviceAddress(), QUrl(QStringLiteral("http://127.0.0.1:9")));
    // A new bridge finds the date, so it went to the settings and not only into the first object.
    EXPECT_EQ(UpdateCheckerBridge().lastUpdateChecked(), QDate(2026, 12, 8));
    // Leaves none of these values to other tests. The checks above are all EXPECTs, so this line
    // is reached even after a failed one.
    settings.removeFolder(QStringLiteral("UpdateChecker"));
}

} // namespace
