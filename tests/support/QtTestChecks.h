#pragma once

// Included first in every GoogleTest file (see qv_add_test), with the tests' patience and the
// printers that show Qt values as text in failure messages. Qt Test's checks (QVERIFY,
// QCOMPARE, and through them QTRY_VERIFY and QTRY_COMPARE) report to a Qt Test run, which a
// GoogleTest program never starts: a failed check would only leave the test function early,
// and the test would pass. Here they report to GoogleTest instead.

#include "tests/support/Patience.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#if __has_include(<QTest>)
#include <QTest>

#undef QVERIFY
#define QVERIFY(statement)                                                                         \
    do {                                                                                           \
        if (!static_cast<bool>(statement)) {                                                       \
            ADD_FAILURE() << "QVERIFY(" #statement ")";                                            \
            return;                                                                                \
        }                                                                                          \
    } while (false)

#undef QCOMPARE
#define QCOMPARE(actual, expected)                                                                 \
    do {                                                                                           \
        if (!((actual) == (expected))) {                                                           \
            ADD_FAILURE() << "QCOMPARE(" #actual ", " #expected ")";                               \
            return;                                                                                \
        }                                                                                          \
    } while (false)

// Qt Test's own patience of five seconds is too short on a loaded machine, so a retried check
// names its limit: QTRY_VERIFY_WITH_TIMEOUT(expr, qv::test::kPatienceMs). The forms with Qt's
// default are gone.
#undef QTRY_VERIFY
#undef QTRY_COMPARE
#endif
