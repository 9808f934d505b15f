/*
 * Returns the path held in QV_TEST_ROOT, empty where that is unset.
 */
#include "tests/support/TestFolders.h"

#include <QByteArray>

namespace qv::test {

QString privateRoot() { return QString::fromLocal8Bit(qgetenv("QV_TEST_ROOT")); }

} // namespace qv::test
