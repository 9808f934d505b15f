// ---------------------------------------------------------------------------------------------
// Screen-space 3D lines of uWidth pixels with optional dashes (uDash, uGap in world units) and
// anti-aliased edges (uAA pixels); the vertex stage is "line3d_vertex".
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: true,
    writeDepth: true,
    depthFunc: less,
    opaque: false,
    blendFunc: [SourceAlpha, OneMinusSourceAlpha, One, OneMinusSourceAlpha]
}

uniform float uWidth;
varying vec2 vScreenA;
varying vec2 vScreenB;
varying float vEdgeDist;
varying vec2 vAccDist;

// ---- vertex ---------------------------------------------------------------------------------
@stage vertex
@include ":/shaders/line3d_vertex.shader"

// ---- fragment -------------------------------------------------------------------------------
@stage fragment
uniform vec4 uColor;
uniform float uAA;
uniform float uDash;
uniform float uGap;
uniform bool uAlphaInFragment;

float distanceToSegment(vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float len2 = dot(ab, ab);
    float t = len2 > 0.0 ? clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return length(p - (a + ab * t));
}

void main()
{
    float alpha = 1.0;
    if (uDash > 0.0 && uGap > 0.0) {
        if (mod(vAccDist.x / vAccDist.y, uDash + uGap) > uDash)
            discard;
    }
    if (uAA > 0.0) {
        float dist = abs(vEdgeDist);
        if (uAlphaInFragment)
            dist = distanceToSegment(gl_FragCoord.xy, vScreenA, vScreenB);
        alpha = smoothstep(uWidth * 0.5, uWidth * 0.5 - uAA, dist);
    }
    if (uColor.a * alpha < 0.001)
        discard;
    gl_FragColor = vec4(uColor.rgb, uColor.a * alpha);
}
