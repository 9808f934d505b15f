/*
 * Checks how settings are read, at two levels. The first suite hands INI text straight to iniValue
 * and compares the decoded text, or its absence. The others write a real preference file and read
 * it back through the settings singleton as a number, a truth value or a string. Those share one
 * fixture, which initializes the singleton before a test asks it for the file's path.
 */
#include "plugin/toolbox/settings.h"
#include "tests/support/TestHelpers.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// `file` is the whole text of an INI file, not a path. A `value` of nullopt means the key gives no
// text, which differs from an empty string: `Name=` gives "", `Name=@Invalid()` gives nullopt.
struct IniCase
{
    const char *what;
    std::string file;
    const char *key;
    std::optional<std::string> value;
};

// googletest calls this to print a parameter in its messages; the short name stands in for raw
// file bytes, some of which are not valid UTF-8.
void PrintTo(const IniCase &c, std::ostream *out) { *out << c.what; }

class IniValueTest : public ::testing::TestWithParam<IniCase>
{
};

TEST_P(IniValueTest, readsValuesAsQSettingsWritesThem)
{
    EXPECT_EQ(toolbox::settings::iniValue(GetParam().file, GetParam().key), GetParam().value);
}

// Backslashes are doubled for C++, so the file itself holds \x414, read as the one character
// U+0414 (Д), while \x41 followed by a blank is A. Bytes that are not valid UTF-8 are taken one by
// one as Latin-1: \xe9 becomes é, and the overlong pair \xc0\xaf becomes U+00C0 and U+00AF, four
// bytes in UTF-8.
INSTANTIATE_TEST_SUITE_P(Files, IniValueTest,
    ::testing::Values(
        IniCase { "general section", "[General]\nNetworkPort3=41998\n", "NetworkPort3", "41998" },
        IniCase { "before any section", "NetworkPort3=1\n[Other]\nx=2\n", "NetworkPort3", "1" },
        IniCase { "other section", "[Other]\nNetworkPort3=1\n", "NetworkPort3", std::nullopt },
        IniCase { "absent", "[General]\nNetworkPort=1\n", "NetworkPort3", std::nullopt },
        IniCase {
            "blanks around", "[General]\r\n  Name  =   some text   \r\n", "Name", "some text" },
        IniCase { "quotes keep commas and blanks", "[General]\nName=\"  a, b;c  \"\n", "Name",
            "  a, b;c  " },
        IniCase { "a list is no text", "[General]\nName=a, b\n", "Name", std::nullopt },
        IniCase { "escapes", "[General]\nName=\"say \\\"hi\\\"\\tnow\\n\"\n", "Name",
            "say \"hi\"\tnow\n" },
        IniCase {
            "escaped characters", "[General]\nName=\\x41 \\x414\\x43e\\x43c\n", "Name", "A Дом" },
        IniCase { "surrogate pairs", "[General]\nName=\\xd83d\\xde00\n", "Name", "😀" },
        IniCase { "Latin-1 bytes", "[General]\nName=caf\xe9\n", "Name", "café" },
        // As Quorvel writes a text beyond ASCII, or a user types it.
        IniCase { "UTF-8 bytes", "[General]\nName=Русский \xf0\x9f\x93\xa6\n", "Name",
            "Русский \xf0\x9f\x93\xa6" },
        IniCase {
            "UTF-8 bytes beside escapes", "[General]\nName=\"Дом\\t\\x414\"\n", "Name", "Дом\tД" },
        IniCase { "an overlong form is no UTF-8", "[General]\nName=\xc0\xaf\n", "Name",
            "\xc3\x80\xc2\xaf" },
        IniCase { "comment after the value", "[General]\nName=value ;note\n", "Name", "value" },
        IniCase { "an at sign doubled", "[General]\nName=@@home\n", "Name", "@home" },
        IniCase { "no value", "[General]\nName=@Invalid()\n", "Name", std::nullopt },
        IniCase { "bytes are no text", "[General]\nName=@ByteArray(abc)\n", "Name", std::nullopt },
        IniCase { "escaped key", "[General]\nNet%20Port=7\n", "Net Port", "7" },
        IniCase { "continued line", "[General]\nName=one \\\ntwo\n", "Name", "one two" },
        IniCase { "the last one wins", "[General]\nName=a\nName=b\n", "Name", "b" },
        IniCase { "empty value", "[General]\nName=\n", "Name", "" }),
    qv::test::NameFromWhat());

// Through the preference file under the test's private XDG_CONFIG_HOME.
class SettingsFileTest : public ::testing::Test
{
protected:
    SettingsFileTest() { toolbox::settings::instance().initialize("Quillbarrow", "Quorvel"); }

    // Replaces the whole file, since ofstream truncates it, so a test may call this again and the
    // earlier line is gone. The stream is a temporary that closes at the end of its statement; the
    // next read finds the line on disk.
    static void store(const std::string &line)
    {
        const auto path = toolbox::settings::instance().filePath();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "[General]\n" << line << "\n";
    }
};

struct IntCase
{
    const char *what;
    const char *line;
    int value;
};

void PrintTo(const IntCase &c, std::ostream *out) { *out << c.what; }

// WithParamInterface adds the parameter to a fixture that is already a Test; TestWithParam would
// bring in a second Test base.
class ReadIntTest : public SettingsFileTest, public ::testing::WithParamInterface<IntCase>
{
};

TEST_P(ReadIntTest, readsTheLeadingNumber)
{
    store(GetParam().line);
    // The default differs from the numbers written in the file, so 41998 can come from the absent
    // key alone.
    EXPECT_EQ(toolbox::settings::instance().readInt("NetworkPort3", 41998), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, ReadIntTest,
    ::testing::Values(IntCase { "number", "NetworkPort3=1024", 1024 },
        IntCase { "absent", "Other=5", 41998 }, IntCase { "negative", "NetworkPort3=-5", -5 },
        IntCase { "quoted with blanks", "NetworkPort3=\" 8080\"", 8080 },
        IntCase { "digits then letters", "NetworkPort3=4000abc", 4000 }),
    qv::test::NameFromWhat());

// A key that is present but unusable throws and does not fall back to the default of 1. "abc" has
// no leading digits, and 99999999999 is beyond a 32-bit int, whose largest value is 2147483647.
TEST_F(SettingsFileTest, readIntThrowsForTextAndHugeNumbers)
{
    store("NetworkPort3=abc");
    EXPECT_THROW(toolbox::settings::instance().readInt("NetworkPort3", 1), std::invalid_argument);
    store("NetworkPort3=99999999999");
    EXPECT_THROW(toolbox::settings::instance().readInt("NetworkPort3", 1), std::out_of_range);
}

// Where the flag is present, defaultValue is the opposite of the expected value, so a reader that
// wrongly returned the default would fail. Just the two absent cases expect the default itself.
struct BoolCase
{
    const char *what;
    const char *line;
    bool defaultValue;
    bool value;
};

void PrintTo(const BoolCase &c, std::ostream *out) { *out << c.what; }

class ReadBoolTest : public SettingsFileTest, public ::testing::WithParamInterface<BoolCase>
{
};

TEST_P(ReadBoolTest, isFalseOnlyForFalseAndZero)
{
    store(GetParam().line);
    EXPECT_EQ(
        toolbox::settings::instance().readBool("Flag", GetParam().defaultValue), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, ReadBoolTest,
    ::testing::Values(BoolCase { "false", "Flag=false", true, false },
        BoolCase { "zero", "Flag=0", true, false }, BoolCase { "true", "Flag=true", false, true },
        BoolCase { "one", "Flag=1", false, true }, BoolCase { "empty", "Flag=", false, true },
        BoolCase { "capital False", "Flag=False", false, true },
        BoolCase { "no", "Flag=no", false, true },
        BoolCase { "absent default false", "Other=1", false, false },
        BoolCase { "absent default true", "Other=0", true, true }),
    qv::test::NameFromWhat());

TEST_F(SettingsFileTest, noFileGivesTheDefaults)
{
    // An earlier test may or may not have left a file; remove() returns false without throwing
    // when there is none.
    std::filesystem::remove(toolbox::settings::instance().filePath());
    EXPECT_EQ(toolbox::settings::instance().readString("Name", "fallback"), "fallback");
    EXPECT_EQ(toolbox::settings::instance().readInt("NetworkPort3", 41998), 41998);
}

} // namespace
