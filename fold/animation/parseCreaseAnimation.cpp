#include "fold/animation/parseCreaseAnimation.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace dielines {

namespace {

constexpr std::string_view kBlanks = " \t\n\v\f\r";

std::vector<std::string_view> splitAtBlanks(std::string_view text)
{
    std::vector<std::string_view> tokens;
    std::size_t begin = text.find_first_not_of(kBlanks);
    while (begin != std::string_view::npos) {
        const std::size_t end = text.find_first_of(kBlanks, begin);
        tokens.push_back(text.substr(begin, end == std::string_view::npos ? end : end - begin));
        begin = text.find_first_not_of(kBlanks, end);
    }
    return tokens;
}

// from_chars takes no '+' sign; one is allowed in front of the number, but not in front of a
// second sign.
const char *skipPlus(const char *first, const char *last)
{
    if (first == last || *first != '+')
        return first;
    const bool secondSign = last - first > 1 && (first[1] == '-' || first[1] == '+');
    return secondSign ? first : first + 1;
}

// The leading base-10 integer of `text`; the rest is ignored ("3x" and "2.5" read their
// first digits). False when there is no number or it does not fit 32 bits.
bool readOrder(std::string_view text, int *value)
{
    const char *last = text.data() + text.size();
    const char *first = skipPlus(text.data(), last);
    const auto result = std::from_chars(first, last, *value, 10);
    return result.ec == std::errc() && result.ptr != first;
}

// The leading floating-point number of `text` (C syntax without hexadecimal forms, inf and
// nan words included), independent of the process locale. False when there is none or it
// is out of single-precision range.
bool readFloat(std::string_view text, float *value)
{
    const char *last = text.data() + text.size();
    const char *first = skipPlus(text.data(), last);
    const auto result = std::from_chars(first, last, *value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr != first;
}

// The crease angle as a float; false when a finite angle lies outside the float range,
// whose conversion would be undefined.
bool angleAsFloat(double angle, float *value)
{
    if (std::isfinite(angle) && std::fabs(angle) > std::numeric_limits<float>::max())
        return false;
    *value = static_cast<float>(angle);
    return true;
}

CreaseKeyframes rejected(std::string *error, const char *reason)
{
    if (error)
        *error = reason;
    return {};
}

} // namespace

CreaseKeyframes parseCreaseAnimation(double angle, const std::string &text, std::string *error)
{
    if (error)
        error->clear();
    const std::vector<std::string_view> tokens = splitAtBlanks(text);

    const bool orderOnly = tokens.size() == 1 && tokens.front().find(':') == std::string_view::npos;
    if (tokens.empty() || orderOnly) {
        int order = 1;
        if (!tokens.empty()) {
            if (!readOrder(tokens.front(), &order))
                return rejected(error, "invalid number");
            if (order <= 0)
                return rejected(error, "invalid order");
        }
        float folded = 0.0f;
        if (!angleAsFloat(angle, &folded))
            return rejected(error, "invalid number");
        return { { static_cast<float>(order - 1), 0.0f }, { static_cast<float>(order), folded } };
    }

    CreaseKeyframes keyframes;
    keyframes.reserve(tokens.size());
    for (const std::string_view token : tokens) {
        const std::size_t colon = token.find(':');
        if (colon == std::string_view::npos)
            return rejected(error, "colon missed");
        float time = 0.0f;
        float value = 0.0f;
        // The angle part runs to the token's end; a further ':' simply ends its number.
        if (!readFloat(token.substr(0, colon), &time)
            || !readFloat(token.substr(colon + 1), &value))
            return rejected(error, "invalid number");
        // isless: a NaN time passes without raising the invalid-operation flag; -0 passes.
        if (std::isless(time, 0.0f))
            return rejected(error, "negative keyframe");
        keyframes.emplace_back(time, value);
    }
    return keyframes;
}

} // namespace dielines
