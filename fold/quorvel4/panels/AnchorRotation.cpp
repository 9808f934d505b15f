/*
 * Turns free text into a list of axis turns in radians. The text is split at white space, and the
 * tokens then pass through a two-state walk that looks for an axis and takes the next token as its
 * angle. Results are appended, so rotations already in the list stay in front.
 */
#include "fold/quorvel4/panels/AnchorRotation.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace quorvel4 {

namespace {

constexpr double kDegree = 0.017453292519943295;

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::vector<std::string> splitTokens(const std::string &text)
{
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isBlank(text[at]))
            ++at;
        const std::size_t start = at;
        while (at < text.size() && !isBlank(text[at]))
            ++at;
        if (at > start)
            tokens.push_back(text.substr(start, at - start));
    }
    return tokens;
}

int axisOf(std::string token)
{
    for (char &c : token)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (token == "rx")
        return 0;
    if (token == "ry")
        return 1;
    if (token == "rz")
        return 2;
    return -1;
}

// The longest numeric prefix ("90deg" reads 90), independent of the process locale.
bool readDegrees(const std::string &token, double &value)
{
    const char *first = token.data();
    const char *last = token.data() + token.size();
    // std::from_chars accepts no leading plus sign, so "+90" would fail without this skip.
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    // std::from_chars also reads "inf" and "nan" successfully, hence the separate finite test.
    return result.ec == std::errc() && std::isfinite(value);
}

} // namespace

void parseAnchorRotations(AnchorRotations &rotations, const std::string &text)
{
    // In "rx ry 90", "ry" is used up as the angle of "rx" and 90 is then no axis, so nothing is
    // added.
    int axis = -1; // -1: waiting for an axis token
    for (const std::string &token : splitTokens(text)) {
        if (axis < 0) {
            axis = axisOf(token);
            continue;
        }
        // The token after an axis is its angle, whatever it holds.
        double degrees = 0.0;
        if (readDegrees(token, degrees) && degrees != 0.0)
            rotations.push_back(AnchorRotation { axis, degrees * kDegree });
        axis = -1;
    }
}

} // namespace quorvel4
