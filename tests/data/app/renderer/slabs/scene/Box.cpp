// A box test of its own beside a caller of the one slab test that the list does not name.
#include "math/slabs.h"

float boxEntry(float low, float origin, float direction)
{
    const float t = (low - origin[i]) / direction[i];
    return t + slabInterval(low, origin, 1.0f / direction);
}
