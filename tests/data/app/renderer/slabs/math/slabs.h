// The one slab test, which may divide by the direction.
inline float entryOf(float low, float origin, float direction)
{
    return (low - origin) / direction;
}
inline float slabInterval(float low, float origin, float inverse)
{
    return (low - origin) * inverse;
}
