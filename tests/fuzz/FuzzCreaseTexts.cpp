// The texts a crease carries: its label in a drawing ("name [angle] {animation}") and its fold
// animation ("n" or "t:a t:a ..."). Both take any text and never throw.

#include "app/common/CreaseLabel.h"
#include "fold/animation/parseCreaseAnimation.h"
#include "fold/engine/DieDrawing.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    quorvel::Fold fold;
    aux::parseCreaseLabel(QString::fromUtf8(text.data(), int(text.size())), fold);
    std::string error;
    const auto keyframes = dielines::parseCreaseAnimation(fold.angle, text, &error);
    if (!keyframes.empty() && !error.empty())
        std::abort();
    // Times and angles may be infinite or NaN (the number syntax takes those words), but no
    // keyframe lies before the start of the time line.
    for (const auto &keyframe : keyframes)
        if (std::isless(keyframe.first, 0.0f))
            std::abort();
    (void)dielines::parseCreaseAnimation(fold);
    return 0;
}
