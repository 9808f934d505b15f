#pragma once

#include "plugin/sdk/AIUnicodeString.h"

#include <cstdint>
#include <vector>

// The colour space of raster art: a family, whether an alpha channel follows the colour
// channels, and the names of its colourants (the spot colours of a separation).

namespace ai {

enum ColorSpaceFamily {
    kUnknownFamily = 0,
    kGrayFamily = 1,
    kRGBFamily = 2,
    kLabFamily = 3,
    kCMYKFamily = 4,
    kSeparationFamily = 5,
    kDeviceNFamily = 6,
    kIndexedFamily = 7
};

class ColorSpace
{
public:
    ColorSpace() = default;
    ColorSpace(ColorSpaceFamily family, bool alpha)
        : m_family(family)
        , m_alpha(alpha)
    { }

    ColorSpaceFamily GetFamily() const { return m_family; }
    bool HasAlpha() const { return m_alpha; }
    // The spot colourants (one for a separation).
    std::int32_t GetNumSpotComponents() const { return std::int32_t(m_colorants.size()); }
    const std::vector<UnicodeString> &GetColorantNames() const { return m_colorants; }
    void SetColorantNames(std::vector<UnicodeString> names) { m_colorants = std::move(names); }

private:
    ColorSpaceFamily m_family = kUnknownFamily;
    bool m_alpha = false;
    std::vector<UnicodeString> m_colorants;
};

} // namespace ai
