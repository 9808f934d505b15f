/*
 * Checks that a non-zero code is appended to the message as its four bytes read as characters,
 * highest byte first, while a zero code leaves the message bare.
 */
#include "plugin/PluginException.h"

#include <gtest/gtest.h>

namespace {

TEST(PluginExceptionTest, aCodeAddsItsFourCharacters)
{
    const PluginException refused(0x21564552, "Unsupported illustrator version: 29");
    EXPECT_EQ(refused.message(), "Unsupported illustrator version: 29 (error code '!VER')");
    EXPECT_EQ(refused.code(), 559301970);

    const PluginException noCode(0, "Invalid 'NetworkPort' value: 80");
    EXPECT_EQ(noCode.message(), "Invalid 'NetworkPort' value: 80");
    EXPECT_EQ(PluginException().message(), "Unknown error");
    EXPECT_EQ(PluginException().code(), 0);
    // -1 is four 0xFF bytes, and each one unprintable becomes a question mark.
    EXPECT_EQ(PluginException::codeText(-1), "????");
}

} // namespace
