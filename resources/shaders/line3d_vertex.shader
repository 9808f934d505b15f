// ---------------------------------------------------------------------------------------------
// Vertex stage of the screen-space lines, included by "line3d". Each segment is a strip whose
// in_Position is (side -1 or +1, t from 0 to 1 along the segment); in_PointA and in_PointB
// hold the end points and, in w, the distance accumulated along the polyline; in_PointPrev and
// in_PointNext are the neighbouring points for miter joins. The segment is clipped in clip
// space, widened by uWidth pixels on screen and placed without perspective interpolation.
// ---------------------------------------------------------------------------------------------
@global uniform vec2 uViewportSize;
uniform mat4 uMatrixMVP;
uniform bool uUseMiters;
attribute vec2 in_Position;
attribute vec4 in_PointA;
attribute vec4 in_PointB;
attribute vec3 in_PointPrev;
attribute vec3 in_PointNext;

const float CLIP_LIMIT = 1.1;
const float MITER_DOT_LIMIT = 0.35;

// Clips a-b (accumulated distances da, db) against the plane dot(n, p) = CLIP_LIMIT * p.w;
// false when the whole segment lies outside.
bool clipToPlane(vec4 n, inout vec4 a, inout vec4 b, inout float da, inout float db)
{
    float d0 = dot(n, a) - CLIP_LIMIT * a.w;
    float d1 = dot(n, b) - CLIP_LIMIT * b.w;
    if (d0 > 0.0 && d1 > 0.0)
        return false;
    if (d0 <= 0.0 && d1 <= 0.0)
        return true;
    float t = d0 / (d0 - d1);
    vec4 p = mix(a, b, t);
    float dp = mix(da, db, t);
    if (d0 > 0.0) {
        a = p;
        da = dp;
    } else {
        b = p;
        db = dp;
    }
    return true;
}

vec2 toScreen(vec4 c)
{
    return (c.xy / c.w * 0.5 + 0.5) * uViewportSize;
}

vec2 perpendicular(vec2 d)
{
    return vec2(-d.y, d.x);
}

vec2 directionOr(vec2 d, vec2 fallback)
{
    float len = length(d);
    return len > 0.000001 ? d / len : fallback;
}

// Offset of a miter joint whose incoming and outgoing directions are dirIn and dirOut.
vec2 miterOffset(vec2 dirIn, vec2 dirOut, vec2 dir)
{
    vec2 tangent = directionOr(dirIn + dirOut, dir);
    vec2 normal = perpendicular(tangent);
    return normal * uWidth * 0.5 / max(dot(normal, perpendicular(dir)), MITER_DOT_LIMIT);
}

void main()
{
    vec4 a = uMatrixMVP * vec4(in_PointA.xyz, 1.0);
    vec4 b = uMatrixMVP * vec4(in_PointB.xyz, 1.0);
    float da = in_PointA.w;
    float db = in_PointB.w;
    bool visible = clipToPlane(vec4(1.0, 0.0, 0.0, 0.0), a, b, da, db)
        && clipToPlane(vec4(-1.0, 0.0, 0.0, 0.0), a, b, da, db)
        && clipToPlane(vec4(0.0, 1.0, 0.0, 0.0), a, b, da, db)
        && clipToPlane(vec4(0.0, -1.0, 0.0, 0.0), a, b, da, db)
        && clipToPlane(vec4(0.0, 0.0, 1.0, 0.0), a, b, da, db)
        && clipToPlane(vec4(0.0, 0.0, -1.0, 0.0), a, b, da, db);
    if (!visible) {
        vScreenA = vec2(0.0);
        vScreenB = vec2(0.0);
        vEdgeDist = 0.0;
        vAccDist = vec2(0.0, 1.0);
        gl_Position = vec4(2.0, 2.0, 0.0, 1.0);
        return;
    }

    float side = in_Position.x;
    float t = in_Position.y;
    vec4 clipPos = mix(a, b, t);
    vec2 screenA = toScreen(a);
    vec2 screenB = toScreen(b);
    vec2 dir = directionOr(screenB - screenA, vec2(1.0, 0.0));

    vec2 offset = perpendicular(dir) * uWidth * 0.5;
    if (uUseMiters) {
        vec2 prev = toScreen(uMatrixMVP * vec4(in_PointPrev, 1.0));
        vec2 next = toScreen(uMatrixMVP * vec4(in_PointNext, 1.0));
        vec2 offsetA = miterOffset(directionOr(screenA - prev, dir), dir, dir);
        vec2 offsetB = miterOffset(dir, directionOr(next - screenB, dir), dir);
        offset = mix(offsetA, offsetB, t);
    }

    vec2 screen = toScreen(clipPos) + offset * side;
    vScreenA = screenA;
    vScreenB = screenB;
    // The distance from the segment itself: a miter reaches further along its corner.
    vEdgeDist = side * dot(offset, perpendicular(dir));
    vAccDist = vec2(mix(da, db, t) / clipPos.w, 1.0 / clipPos.w);
    gl_Position = vec4(screen / uViewportSize * 2.0 - 1.0, clipPos.z / clipPos.w, 1.0);
}
