/*
 * Checks what the library's text and number fields show and what they write to a bound model. A
 * test puts a start value into the store, loads a page whose field is bound to it, sends key,
 * mouse or wheel events, and then compares the shown text and the recorded writes with what it
 * expects. Two tables cover typed input and Fields.commitEdits; the tests after them cover
 * selection, model changes during an edit, the wheel and a field with no model.
 */
#include "tests/qmlui/SyncModel.h"
#include "tests/qmlui/support/QmlPage.h"
#include "tests/support/Patience.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <QQuickItem>
#include <QTest>

namespace {

using qv::test::QmlPage;
using qv::test::SyncModel;

// A page with the field under test ("field", at the top) and a second field to move focus to;
// commitEdits() commits the page's fields as OK does.
QByteArray fieldPage(const char *field)
{
    // The tested field comes before "other" in the page, so Tab leads from it to "other" and
    // Backtab leads back. The qualifiers V20, V21 and C21 let one page use several versions side
    // by side.
    return QByteArray(R"(
import QtQuick 2.12
import VantrelUI 2.0 as V20
import VantrelUI 2.1 as V21
import VantrelUI.Composite 2.1 as C21
Item {
    id: page
    width: 320; height: 240
    function commitEdits() { V20.Fields.commitEdits(page) }
    )") + field
        + R"(
    V21.TextField { objectName: "other"; x: 10; y: 60; width: 150 }
}
)";
}

class FieldTest : public qv::test::QmlPageTest
{
protected:
    void load(const char *field)
    {
        // Set before the page loads, because the field's syncSource binding looks up "store" while
        // the page is created.
        page().widget().setContextProperty(QStringLiteral("store"), &store);
        page().load(fieldPage(field));
        page().activate();
        m_field = page().root()->findChild<QQuickItem *>(QStringLiteral("field"));
        ASSERT_NE(m_field, nullptr) << "the page names its field \"field\"";
    }
    QQuickItem *field() const { return m_field; }
    QQuickItem *other() { return page().root()->findChild<QQuickItem *>(QStringLiteral("other")); }
    QString text() const { return m_field->property("text").toString(); }
    QString acceptedText() const { return m_field->property("acceptedText").toString(); }
    // Focuses the field without selecting, then replaces its whole text by typing.
    void type(const QString &input)
    {
        m_field->forceActiveFocus();
        // Ctrl+A selects the old text so that the first key replaces it. An empty input has no key
        // to do that, so Backspace deletes the selection.
        page().key(Qt::Key_A, Qt::ControlModifier);
        if (input.isEmpty())
            page().key(Qt::Key_Backspace);
        else
            QTest::keyClicks(&page().widget(), input);
    }
    QStringList writes() const
    {
        // Values become strings, so the number 1.25 and the text "1.25" compare alike. Order and
        // repeats of the writes are kept.
        QStringList list;
        for (const QVariant &write : store.writes)
            list << write.toString();
        return list;
    }

    SyncModel store;

private:
    // Belongs to the loaded page and is null until load has found it, so text(), acceptedText()
    // and type() need load first.
    QQuickItem *m_field = nullptr;
};

// ---- typed input: what the field shows and what it writes ----------------------------------

struct InputCase
{
    const char *what;
    const char *field;
    // Its type matters: the number 5 and the typed text "05" are equal in a loose comparison but
    // not in a strict one.
    QVariant model;
    const char *input; // replaces the text; "" clears it
    Qt::Key commit; // Qt::Key_unknown: none
    const char *text;
    QStringList writes;
};

void PrintTo(const InputCase &c, std::ostream *out) { *out << c.what; }

class FieldInputTest : public FieldTest, public ::testing::WithParamInterface<InputCase>
{
};

TEST_P(FieldInputTest, showsAndWrites)
{
    const InputCase &c = GetParam();
    // put comes before load so that the field starts from this value. It does not count as a
    // write: cases that put 3 can still expect an empty list.
    store.put(c.model);
    load(c.field);
    type(QString::fromUtf8(c.input));
    if (c.commit != Qt::Key_unknown)
        page().key(c.commit);
    page().grab(QStringLiteral("typed"));

    EXPECT_EQ(text(), QString::fromUtf8(c.text));
    EXPECT_EQ(writes(), c.writes);
}

// QV_NUMERIC("21", "to: 5") gives a V21.NumericField, so the version must match a qualifier
// imported by fieldPage. The object name is the one load searches for.
#define QV_NUMERIC(version, properties)                                                            \
    "V" version                                                                                    \
    ".NumericField { objectName: 'field'; x: 10; y: 10; width: 150; syncSource: store;"            \
    " syncProperty: 'value'; " properties " }"
#define QV_TEXT(version, properties)                                                               \
    "V" version ".TextField { objectName: 'field'; x: 10; y: 10; width: 150; syncSource: store;"   \
    " syncProperty: 'value'; " properties " }"

// In the first case "2,5" reads as 2.5 and is written as 2.5 / 2 = 1.25. Without a step, Up at
// precision 2 adds 0.01, so 1.00 becomes 1.01; with step 0.1 it becomes 1.10. An empty list means
// no write at all, as for refused input or a value already at its limit.
INSTANTIATE_TEST_SUITE_P(Typed, FieldInputTest,
    ::testing::Values(InputCase { "decimal comma with precision 1 writes the value over the scale",
                          QV_NUMERIC("21", "precision: 1; syncValueScale: 2"), 0, "2,5",
                          Qt::Key_Return, "2.5", { "1.25" } },
        InputCase { "150 in 0 to 100 accepts 100", QV_NUMERIC("21", "from: 0; to: 100"), 0, "150",
            Qt::Key_Return, "100.0", { "100" } },
        InputCase { "1e3 reads as 1000", QV_NUMERIC("21", ""), 0, "1e3", Qt::Key_Return, "1000.0",
            { "1000" } },
        InputCase { "1.5abc puts the last value back in 2.1", QV_NUMERIC("21", ""), 3, "1.5abc",
            Qt::Key_Return, "3.0", {} },
        InputCase { "1.5abc puts the last value back in 2.0", QV_NUMERIC("20", ""), 3, "1.5abc",
            Qt::Key_Return, "3.0", {} },
        InputCase { "a cleared bound 2.1 field writes no 0", QV_NUMERIC("21", ""), 3, "",
            Qt::Key_Return, "3.0", {} },
        InputCase { "Up on 1.00 without step", QV_NUMERIC("21", "precision: 2"), 1, "1.00",
            Qt::Key_Up, "1.01", { "1.01" } },
        InputCase { "Up on 1.00 with step 0.1", QV_NUMERIC("21", "precision: 2; step: 0.1"), 1,
            "1.00", Qt::Key_Up, "1.10", { "1.1" } },
        InputCase { "Down steps by 1 without decimals", QV_NUMERIC("21", "precision: 0"), 5, "5",
            Qt::Key_Down, "4", { "4" } },
        InputCase { "Up stops at to", QV_NUMERIC("21", "precision: 0; to: 5"), 5, "5", Qt::Key_Up,
            "5", {} },
        InputCase { "focus loss accepts like Return", QV_NUMERIC("21", ""), 0, "7", Qt::Key_Tab,
            "7.0", { "7" } },
        InputCase { "2.0 text without validator writes every key", QV_TEXT("20", ""), "", "ab",
            Qt::Key_unknown, "ab", { "a", "ab" } },
        InputCase { "2.1 text writes nothing before Return", QV_TEXT("21", ""), "x", "ab",
            Qt::Key_unknown, "ab", {} },
        InputCase { "2.1 text writes on Return", QV_TEXT("21", ""), "x", "ab", Qt::Key_Return, "ab",
            { "ab" } },
        InputCase { "2.0 compares loosely: 05 equals 5",
            QV_TEXT("20", "acceptValidator: function(t) { return t }"), 5, "05", Qt::Key_Return,
            "05", {} },
        InputCase { "2.1 compares strictly: 05 is not 5", QV_TEXT("21", ""), 5, "05",
            Qt::Key_Return, "05", { "05" } }),
    qv::test::NameFromWhat());

// ---- Fields.commitEdits: what OK calls before it reads the fields ---------------------------

struct CommitCase
{
    const char *what;
    const char *field;
    QVariant model;
    const char *input;
    const char *text;
    QStringList writes;
};

void PrintTo(const CommitCase &c, std::ostream *out) { *out << c.what; }

class FieldCommitTest : public FieldTest, public ::testing::WithParamInterface<CommitCase>
{
};

// Each kind of field of the library, typed into and still focused, writes on commitEdits what
// Return would write, once; a second call writes nothing more.
TEST_P(FieldCommitTest, commitEditsWritesWhatTheFocusedFieldShows)
{
    const CommitCase &c = GetParam();
    store.put(c.model);
    load(c.field);
    // A labelled composite exposes its inner field as numericField. A plain field has no such
    // property, which gives an invalid QVariant, and is then itself the input. type() is not used
    // below because it would focus the outer item.
    QVariant inner = field()->property("numericField");
    QQuickItem *input = inner.isValid() ? inner.value<QQuickItem *>() : field();
    ASSERT_NE(input, nullptr);
    input->forceActiveFocus();
    page().key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&page().widget(), QString::fromUtf8(c.input));
    // A 2.0 text field without a validator writes on each key and would fail here, so the 2.0 text
    // case needs its validator.
    EXPECT_EQ(writes(), QStringList()) << "nothing written while typing";

    ASSERT_TRUE(QMetaObject::invokeMethod(page().root(), "commitEdits"));
    // The focus has not moved, so the write came from commitEdits and not from a loss of focus.
    EXPECT_TRUE(input->hasActiveFocus());
    EXPECT_EQ(input->property("text").toString(), QString::fromUtf8(c.text));
    EXPECT_EQ(writes(), c.writes);
    // The list of writes grows over the whole test, so an equal list after this call means that
    // nothing was added.
    ASSERT_TRUE(QMetaObject::invokeMethod(page().root(), "commitEdits"));
    EXPECT_EQ(writes(), c.writes);
    page().grab(QStringLiteral("committed"));
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FieldCommitTest,
    ::testing::Values(CommitCase { "2.1 text", QV_TEXT("21", ""), "x", "ab", "ab", { "ab" } },
        CommitCase { "2.0 text with a validator",
            QV_TEXT("20", "acceptValidator: function(t) { return t.trim() }"), "x", " ab ", "ab",
            { "ab" } },
        CommitCase { "2.1 number", QV_NUMERIC("21", ""), 0, "7", "7.0", { "7" } },
        CommitCase { "2.0 number clamped", QV_NUMERIC("20", "to: 5"), 0, "7", "5.0", { "5" } },
        CommitCase { "2.1 labelled number",
            "C21.LabelNumericField { objectName: 'field'; x: 10; y: 10; width: 250;"
            " syncSource: store; syncProperty: 'value' }",
            0, "7", "7.00", { "7" } }),
    qv::test::NameFromWhat());

// ---- focus, selection and model changes ----------------------------------------------------

TEST_F(FieldTest, tabSelectsTheWholeTextAndAClickDoesNot)
{
    store.put(QStringLiteral("hello"));
    load(QV_TEXT("21", ""));
    other()->forceActiveFocus();
    page().key(Qt::Key_Backtab);
    EXPECT_TRUE(qv::test::waitUntil(
        [&] { return field()->property("selectedText").toString() == QStringLiteral("hello"); },
        qv::test::kPatienceMs));
    page().grab(QStringLiteral("tabbed"));

    // The field still has focus and a selection from Backtab, so focus first moves away; otherwise
    // the click on the field would not be what focuses it.
    page().click({ 30, 70 });
    ASSERT_TRUE(other()->hasActiveFocus());
    page().click({ 30, 20 });
    ASSERT_TRUE(field()->hasActiveFocus());
    // Runs events still queued, so that a selection made late would show up in the check below.
    QCoreApplication::processEvents();
    EXPECT_EQ(field()->property("selectedText").toString(), QString());
}

TEST_F(FieldTest, modelChangeWhileTypingReplacesTheTextWithoutWritingBack)
{
    store.put(1);
    load(QV_NUMERIC("21", ""));
    type(QStringLiteral("12"));
    // The model wins over the unfinished edit: 12 is dropped and 5.0 also becomes the accepted
    // text, so Return finds no change to write.
    store.put(5);
    EXPECT_EQ(text(), QStringLiteral("5.0"));
    EXPECT_EQ(acceptedText(), QStringLiteral("5.0"));
    page().key(Qt::Key_Return);
    EXPECT_EQ(writes(), QStringList());
}

void wheel(QmlPage &page, QPoint at, int delta)
{
    // The delta is in eighths of a degree, so 120 is one notch of a common mouse wheel. The event
    // is sent synchronously, and callers can check the field right after.
    QWheelEvent event(at, page.widget().mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&page.widget(), &event);
}

TEST_F(FieldTest, wheelStepsOnlyWhileFocused)
{
    store.put(5);
    load(QV_NUMERIC("21", "precision: 0"));
    other()->forceActiveFocus();
    wheel(page(), { 30, 20 }, 120);
    EXPECT_EQ(text(), QStringLiteral("5"));

    field()->forceActiveFocus();
    // Two notches up and one down take 5 to 6, 7 and back to 6. Each is written without Return,
    // and the notch sent without focus must be absent from the list.
    wheel(page(), { 30, 20 }, 120);
    wheel(page(), { 30, 20 }, 120);
    wheel(page(), { 30, 20 }, -120);
    EXPECT_EQ(text(), QStringLiteral("6"));
    EXPECT_EQ(writes(), QStringList({ "6", "7", "6" }));
}

TEST_F(FieldTest, unboundNumericFieldAcceptsEmptyInputAndShowsItsPlaceholder)
{
    load("V21.NumericField { objectName: 'field'; x: 10; y: 10; width: 150; text: '3';"
         " placeholderText: 'auto' }");
    // Bound fields go back to their last value on unreadable text. This one has no syncSource and
    // ends up empty, both shown and accepted, so the old 3 is gone.
    type(QStringLiteral("abc"));
    page().key(Qt::Key_Return);
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(acceptedText(), QString());
    other()->forceActiveFocus();
    auto *placeholder = field()->property("placeholder").value<QQuickItem *>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->isVisible());
    page().grab(QStringLiteral("placeholder"));
}

} // namespace
