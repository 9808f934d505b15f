// ---------------------------------------------------------------------------------------------
// Functions shared by the surface, ambient-occlusion and debug programs: colour-space
// conversions, lighting, reflections and normal packing. Included, never loaded on its own.
// ---------------------------------------------------------------------------------------------

const float gamma = 2.2;
const float PI = 3.14159265358979;

vec4 ConvertSRGBToLinear(vec4 c)
{
    return pow(c, vec4(gamma, gamma, gamma, 1.0));
}

vec4 ConvertLinearToSRGB(vec4 c)
{
    return pow(c, vec4(1.0 / gamma, 1.0 / gamma, 1.0 / gamma, 1.0));
}

// Texture coordinate of a direction in the equirectangular environment image.
vec2 ReflectionUV(vec3 d)
{
    return vec2(atan(d.x, d.y) * 0.5 / PI, atan(d.z, length(d.xy)) / PI + 0.5);
}

// Diffuse term that never falls below `base`, with a softer fall-off towards the terminator.
float TuneDiffuseLight(float x, float base)
{
    return sqrt(clamp(x, 0.0, 1.0) * (1.0 - base) + base);
}

vec3 transform(vec3 v, mat4 m)
{
    return (m * vec4(v, 1.0)).xyz;
}

// The transposed upper 3 x 3 of m applied to v: a direction, translation ignored.
vec3 transformDir(vec3 v, mat4 m)
{
    return vec3(dot(m[0].xyz, v), dot(m[1].xyz, v), dot(m[2].xyz, v));
}

vec3 packNormal(vec3 n)
{
    return (n + 1.0) * 0.5;
}

vec3 unpackNormal(vec3 n)
{
    return normalize((n - 0.5) * 2.0);
}
