// Writes the preview's environment map: a 512 x 256 latitude-longitude picture with +Z up, as
// half-float RGBA OpenEXR with PIZ compression. The sky brightens from a blue horizon to a pale
// zenith with a warm glow around one sun direction; below the horizon a grey ground darkens
// towards the nadir. Usage: make_env_map <output.exr>

#include <FreeImage.h>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <cmath>
#include <cstdio>

namespace {

constexpr unsigned kWidth = 512;
constexpr unsigned kHeight = 256;

// Linear-light colour seen along the unit direction `d`.
glm::vec3 radiance(const glm::vec3 &d)
{
    const glm::vec3 sun = glm::normalize(glm::vec3(0.4f, 0.6f, 0.7f));
    if (d.z >= 0.0f) {
        const glm::vec3 horizon(0.55f, 0.7f, 0.9f);
        const glm::vec3 zenith(0.15f, 0.3f, 0.75f);
        const glm::vec3 sky = glm::mix(horizon, zenith, std::sqrt(d.z));
        const float glow = std::pow(std::max(glm::dot(d, sun), 0.0f), 64.0f);
        return sky + glm::vec3(4.0f, 3.6f, 3.0f) * glow;
    }
    const glm::vec3 ground(0.3f, 0.28f, 0.25f);
    return ground * (1.0f + d.z * 0.7f);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_env_map <output.exr>\n");
        return 2;
    }
    FreeImage_Initialise();
    FIBITMAP *bitmap = FreeImage_AllocateT(FIT_RGBAF, kWidth, kHeight);
    if (!bitmap) {
        std::fprintf(stderr, "out of memory\n");
        return 1;
    }
    for (unsigned y = 0; y < kHeight; ++y) {
        // FreeImage stores the bottom row first; the top row looks at the zenith.
        auto *row = reinterpret_cast<FIRGBAF *>(FreeImage_GetScanLine(bitmap, int(y)));
        const float v = (float(y) + 0.5f) / float(kHeight);
        const float elevation = (v - 0.5f) * glm::pi<float>();
        for (unsigned x = 0; x < kWidth; ++x) {
            // The preview samples u = atan(r.x, r.y) / 2pi: u = 0 looks along +Y.
            const float azimuth = ((float(x) + 0.5f) / float(kWidth)) * glm::two_pi<float>();
            const glm::vec3 d(std::sin(azimuth) * std::cos(elevation),
                std::cos(azimuth) * std::cos(elevation), std::sin(elevation));
            const glm::vec3 c = radiance(d);
            row[x] = FIRGBAF { c.r, c.g, c.b, 1.0f };
        }
    }
    const bool saved = FreeImage_Save(FIF_EXR, bitmap, argv[1], EXR_DEFAULT | EXR_PIZ);
    FreeImage_Unload(bitmap);
    FreeImage_DeInitialise();
    if (!saved) {
        std::fprintf(stderr, "can't write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
