#pragma once

#include <cstdint>

// Basic types of the host's plug-in interface: error codes, booleans and the plug-in
// reference. Error codes are four characters packed into a 32-bit integer, the first
// character in the most significant byte ("!MEM" is 0x214D454D); 0 means no error.

typedef std::int32_t SPErr;
typedef std::uint8_t SPBoolean;

// The host's handle of a loaded plug-in.
typedef struct SPPlugin *SPPluginRef;

// The code of a four-character error text such as "!MEM".
constexpr SPErr SPFourCharCode(const char (&code)[5])
{
    return SPErr((std::uint32_t(std::uint8_t(code[0])) << 24)
        | (std::uint32_t(std::uint8_t(code[1])) << 16) | (std::uint32_t(std::uint8_t(code[2])) << 8)
        | std::uint32_t(std::uint8_t(code[3])));
}

constexpr SPErr kSPNoError = 0;
constexpr SPErr kSPOutOfMemoryError = SPFourCharCode("!MEM");
// The host has no suite of that name at that version.
constexpr SPErr kSPSuiteNotFoundError = SPFourCharCode("S!Fd");
// A message the plug-in does not handle.
constexpr SPErr kSPUnhandledMessageError = SPFourCharCode("!MSG");
constexpr SPErr kSPBadParameterError = SPFourCharCode("PARM");

constexpr SPBoolean kSPFalse = 0;
constexpr SPBoolean kSPTrue = 1;
