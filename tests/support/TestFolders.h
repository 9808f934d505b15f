#pragma once

#include <QString>

namespace qv::test {

// The private folder the test main made for this test process; XDG_CONFIG_HOME,
// XDG_DATA_HOME and TMPDIR point inside it, so tests never touch the user's own files.
QString privateRoot();

} // namespace qv::test
