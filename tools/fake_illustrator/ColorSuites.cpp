/*
 * Fills three suite tables with functions that read and change the custom colours and swatches of
 * the current document, and with a colour conversion that needs no document. Each suite function
 * first calls the host's enter with its own name and stops if that reports an error. Handles are
 * ids turned into pointers and back, never dereferenced here, so they stay usable when the vectors
 * move their elements. The two lists are tied by name: setAIColor finds a custom colour by handle
 * but stores its name in the swatch.
 */
#include "tools/fake_illustrator/ColorSuites.h"

#include "plugin/sdk/AIColorConversion.h"
#include "plugin/sdk/AISwatchList.h"
#include "tools/fake_illustrator/Host.h"

#include <algorithm>

// The C faces of the colour suites, on the current document's custom colours and swatches. A
// handle is the colour's or swatch's id.
namespace fake_illustrator {

namespace {

Host &host() { return Host::current(); }

std::uint64_t id(const void *handle) { return std::uint64_t(std::uintptr_t(handle)); }

// The inverse of id above; the handle type is given by the caller because it cannot be deduced
// from the argument.
template <typename Handle> Handle handleOf(std::uint64_t id)
{
    return reinterpret_cast<Handle>(std::uintptr_t(id));
}

// The current document's colour of that handle, or null.
sCustomColor *findColor(AICustomColorHandle handle)
{
    // The result points into the document's vector, so it holds only until a colour is added or
    // removed. Null covers both a missing document and an unknown handle, and callers report the
    // two alike.
    sDocument *document = host().currentDocument();
    if (!document)
        return nullptr;
    auto &colors = document->content.customColors;
    const auto found = std::find_if(
        colors.begin(), colors.end(), [&](const sCustomColor &c) { return c.id == id(handle); });
    return found == colors.end() ? nullptr : &*found;
}

AIErr getCustomColorByName(const ai::UnicodeString &name, AICustomColorHandle *color)
{
    if (AIErr error = host().enter("AICustomColorSuite::GetCustomColorByName"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    // The first match wins, and the output is written only on a match.
    for (const sCustomColor &c : document->content.customColors) {
        if (c.name == name.as_UTF8()) {
            *color = handleOf<AICustomColorHandle>(c.id);
            return kNoErr;
        }
    }
    return kNameNotFoundErr;
}

AIErr newCustomColor(
    AICustomColor *color, const ai::UnicodeString &name, AICustomColorHandle *handle)
{
    if (AIErr error = host().enter("AICustomColorSuite::NewCustomColor"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    auto &colors = document->content.customColors;
    // Names are kept unique here because getCustomColorByName and the swatches identify a colour
    // by name. The test comes before newId, so a refused call uses up no id.
    if (std::any_of(colors.begin(), colors.end(),
            [&](const sCustomColor &c) { return c.name == name.as_UTF8(); }))
        return kNameInUseErr;
    sCustomColor added;
    added.id = host().newId();
    added.name = name.as_UTF8();
    added.spot = (color->flag & kCustomSpotColor) != 0;
    if (color->kind == kCustomFourColor) {
        added.color.kind = sColor::Cmyk;
        added.color.values
            = { color->c.f.cyan, color->c.f.magenta, color->c.f.yellow, color->c.f.black };
    } else if (color->kind == kCustomGrayColor) {
        added.color.kind = sColor::Gray;
        added.color.values = { color->c.gray };
    } else {
        // Any kind other than four-colour or gray is read as red, green and blue.
        added.color.kind = sColor::Rgb;
        added.color.values = { color->c.rgb.red, color->c.rgb.green, color->c.rgb.blue };
    }
    colors.push_back(added);
    *handle = handleOf<AICustomColorHandle>(added.id);
    return kNoErr;
}

AIErr deleteCustomColor(AICustomColorHandle color)
{
    if (AIErr error = host().enter("AICustomColorSuite::DeleteCustomColor"))
        return error;
    const sCustomColor *found = findColor(color);
    if (!found)
        return kBadParameterErr;
    auto &colors = host().currentDocument()->content.customColors;
    // Subtracting the start of the vector turns the pointer from findColor into an index for
    // erase. The document needs no second check, since findColor returns null without one.
    colors.erase(colors.begin() + (found - colors.data()));
    return kNoErr;
}

AIErr getCustomColor(AICustomColorHandle handle, AICustomColor *color)
{
    if (AIErr error = host().enter("AICustomColorSuite::GetCustomColor"))
        return error;
    const sCustomColor *found = findColor(handle);
    if (!found)
        return kBadParameterErr;
    *color = AICustomColor();
    // A kind is accepted only with its exact number of values, four, three or one, so the fixed
    // indexes below stay in range. On a mismatch the caller gets an error and the output has
    // already been reset.
    const auto &v = found->color.values;
    if (found->color.kind == sColor::Cmyk && v.size() == 4) {
        color->kind = kCustomFourColor;
        color->c.f = { v[0], v[1], v[2], v[3] };
    } else if (found->color.kind == sColor::Rgb && v.size() == 3) {
        color->kind = kCustomThreeColor;
        color->c.rgb = { v[0], v[1], v[2] };
    } else if (found->color.kind == sColor::Gray && v.size() == 1) {
        color->kind = kCustomGrayColor;
        color->c.gray = v[0];
    } else {
        return kBadParameterErr;
    }
    // Only the spot bit is kept by newCustomColor, so it is the only flag that can be given back.
    color->flag = found->spot ? kCustomSpotColor : 0;
    return kNoErr;
}

AIErr getCustomColorName(AICustomColorHandle handle, ai::UnicodeString &name)
{
    if (AIErr error = host().enter("AICustomColorSuite::GetCustomColorName"))
        return error;
    const sCustomColor *found = findColor(handle);
    if (!found)
        return kBadParameterErr;
    name = ai::UnicodeString::FromUTF8(found->name);
    return kNoErr;
}

AIErr countCustomColors(std::int32_t *count)
{
    if (AIErr error = host().enter("AICustomColorSuite::CountCustomColors"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    *count = std::int32_t(document->content.customColors.size());
    return kNoErr;
}

AIErr getNthCustomColor(std::int32_t index, AICustomColorHandle *color)
{
    if (AIErr error = host().enter("AICustomColorSuite::GetNthCustomColor"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    const auto &colors = document->content.customColors;
    // Valid indexes run from 0 to the count less one. Deleting a colour shifts the later ones
    // down, while their handles stay the same.
    if (index < 0 || std::size_t(index) >= colors.size())
        return kBadParameterErr;
    *color = handleOf<AICustomColorHandle>(colors[std::size_t(index)].id);
    return kNoErr;
}

// The entries are matched to the suite's members by position, so their order must follow the
// struct's declaration.
const AICustomColorSuite kCustomColors { getCustomColorByName, newCustomColor, deleteCustomColor,
    getCustomColor, getCustomColorName, countCustomColors, getNthCustomColor };

// AI Color Conversion Suite: the plain formulas, CMYK to RGB as (1 - x)(1 - black).

AIErr convertSampleColor(AIColorConversionSpaceValue srcSpace, const AIReal *src,
    AIColorConversionSpaceValue dstSpace, AIReal *dst, std::int32_t, AIBoolean *inGamut)
{
    if (AIErr error = host().enter("AIColorConversionSuite::ConvertSampleColor"))
        return error;
    // RGB is the only target, so dst needs room for three values whatever the source space.
    if (dstSpace != kAIRGBColorSpace)
        return kBadParameterErr;
    switch (srcSpace) {
    case kAIMonoColorSpace:
        // One gray level fills all three channels: 0.5 becomes 0.5, 0.5, 0.5.
        dst[0] = dst[1] = dst[2] = src[0];
        break;
    case kAIRGBColorSpace:
        std::copy_n(src, 3, dst);
        break;
    case kAICMYKColorSpace:
        // With cyan 0.2 and black 0.5, red is 0.8 * 0.5 = 0.4; full black gives 0 in every channel
        // whatever the inks.
        for (int i = 0; i < 3; ++i)
            dst[i] = (1 - src[i]) * (1 - src[3]);
        break;
    }
    // The caller may pass null when it does not want the answer; no gamut is computed.
    if (inGamut)
        *inGamut = kAITrue;
    return kNoErr;
}

const AIColorConversionSuite kColorConversion { convertSampleColor };

// AI Swatch List Suite

AIErr getSwatchByName(const ai::UnicodeString &name, AISwatchRef *swatch)
{
    if (AIErr error = host().enter("AISwatchListSuite::GetSwatchByName"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    *swatch = nullptr;
    // A missing name is not an error: the reference stays null and the call succeeds. The loop
    // runs to the end, so with duplicate names the last swatch is returned.
    for (const sSwatch &s : document->content.swatches) {
        if (s.name == name.as_UTF8())
            *swatch = handleOf<AISwatchRef>(s.id);
    }
    return kNoErr;
}

AIErr setAIColor(AISwatchRef swatch, AIColor *color)
{
    if (AIErr error = host().enter("AISwatchListSuite::SetAIColor"))
        return error;
    sDocument *document = host().currentDocument();
    if (!document)
        return kNoDocumentErr;
    auto &swatches = document->content.swatches;
    // The swatch and then the colour are checked before anything is written, so a refused call
    // leaves the swatch as it was.
    const auto found = std::find_if(
        swatches.begin(), swatches.end(), [&](const sSwatch &s) { return s.id == id(swatch); });
    if (found == swatches.end())
        return kBadParameterErr;
    // Custom colours only: the plug-in sets no other kind.
    const sCustomColor *custom
        = color->kind == kCustomColor ? findColor(color->c.c.color) : nullptr;
    if (!custom)
        return kBadParameterErr;
    // Starts from a fresh colour so that nothing of the previous one remains beside the custom
    // name and tint.
    found->color = sColor();
    // A new swatch takes the name of the colour it shows.
    if (found->name.empty())
        found->name = custom->name;
    found->color.kind = sColor::Custom;
    // The name is stored, not the id, so deleting the custom colour later leaves this text in the
    // swatch.
    found->color.customName = custom->name;
    found->color.tint = color->c.c.tint;
    return kNoErr;
}

// The one list handle stands for the current document's list.
AISwatchListRef kSwatches = reinterpret_cast<AISwatchListRef>(std::uintptr_t(1));

AIErr getSwatchList(AIDocumentHandle document, AISwatchListRef *list)
{
    if (AIErr error = host().enter("AISwatchListSuite::GetSwatchList"))
        return error;
    const sDocument *current = host().currentDocument();
    // A null document means the current one; any other document's handle is refused, because the
    // list handle cannot say which document it belongs to.
    if (!current || (document && document != host().handle(*current)))
        return kBadParameterErr;
    *list = kSwatches;
    return kNoErr;
}

// Returns the reference itself rather than an error code, so every failure, including one from
// enter, shows as null.
AISwatchRef insertNthSwatch(AISwatchListRef list, std::int32_t index)
{
    if (host().enter("AISwatchListSuite::InsertNthSwatch"))
        return nullptr;
    sDocument *document = host().currentDocument();
    if (!document || list != kSwatches)
        return nullptr;
    auto &swatches = document->content.swatches;
    // With three swatches, -1 to 3 are accepted: 0 inserts at the front, and both -1 and 3 append.
    if (index < -1 || index > std::int32_t(swatches.size()))
        return nullptr;
    sSwatch made;
    // Only the id is set here; setAIColor later supplies the colour and, while the name is empty,
    // the name.
    made.id = host().newId();
    swatches.insert(index < 0 ? swatches.end() : swatches.begin() + index, made);
    return handleOf<AISwatchRef>(made.id);
}

const AISwatchListSuite kSwatchList { getSwatchByName, setAIColor, getSwatchList, insertNthSwatch };

} // namespace

// The tables are handed out untyped, so the receiver must cast each pointer to the suite type it
// was built as. They last as long as the program and can be kept.
const void *customColorSuite() { return &kCustomColors; }
const void *swatchListSuite() { return &kSwatchList; }
const void *colorConversionSuite() { return &kColorConversion; }

} // namespace fake_illustrator
