// ---------------------------------------------------------------------------------------------
// The band between the selection mask and its dilation (uROI): x = 1 inside the band, softened
// at both edges by uSmoothPixels; y = the distance to the nearest mask pixel over uDistance.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: false,
    writeDepth: false,
    opaque: true
}

varying vec2 vTC;

// ---- vertex ---------------------------------------------------------------------------------
@stage vertex
attribute vec4 in_Position;
attribute vec2 in_TexCoord;

void main()
{
    vTC = in_TexCoord;
    gl_Position = in_Position;
}

// ---- fragment -------------------------------------------------------------------------------
@stage fragment
uniform sampler2D uROI : @shader_hint(filter: nearest, wrap_s: clamp, wrap_t: clamp);
uniform sampler2D uMask : @shader_hint(filter: nearest, wrap_s: clamp, wrap_t: clamp);
uniform vec2 uMaskStep;
uniform int uDistance;
uniform float uSmoothPixels;

void main()
{
    float m = texture2D(uMask, vTC).r;
    float r = texture2D(uROI, vTC).r;
    if (abs(m - r) < 0.001) {
        gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);
        return;
    }
    float reach = float(uDistance);
    float border = 0.0;
    float dist = 1.0;
    float best = reach;
    for (int i = -uDistance; i <= uDistance; ++i) {
        for (int j = -uDistance; j <= uDistance; ++j) {
            float len = sqrt(float(i * i + j * j));
            if (len > reach)
                continue;
            if (texture2D(uMask, vTC + vec2(float(i), float(j)) * uMaskStep).r > 0.0) {
                border = 1.0;
                best = min(best, len);
                dist = min(dist, len / reach);
            }
        }
    }
    if (border > 0.001 && uSmoothPixels > 0.001)
        border *= smoothstep(0.0, uSmoothPixels, min(best, reach - best));
    gl_FragColor = vec4(border, dist, 0.0, 1.0);
}
