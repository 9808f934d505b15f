// ---------------------------------------------------------------------------------------------
// Hard selection outline: the selection colour on pixels outside the mask that lie within
// BORDER_WIDTH texels of it. The header must define
//     const int BORDER_WIDTH = <texels>;
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: false,
    writeDepth: false,
    opaque: false,
    blendFunc: [SourceAlpha, OneMinusSourceAlpha, One, OneMinusSourceAlpha]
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
uniform sampler2D uTextureMask : @shader_hint(filter: linear, wrap: clamp);
uniform vec2 uTextureMaskStep;
uniform vec4 uSelectedColor;
uniform int uDistance;

const float EPSILON = 0.001;

void main()
{
    if (texture2D(uTextureMask, vTC).r >= EPSILON) {
        gl_FragColor = vec4(0.0);
        return;
    }
    for (int i = -BORDER_WIDTH; i <= BORDER_WIDTH; ++i) {
        for (int j = -BORDER_WIDTH; j <= BORDER_WIDTH; ++j) {
            vec2 offset = vec2(float(i), float(j)) * uTextureMaskStep;
            if (texture2D(uTextureMask, vTC + offset).r >= EPSILON) {
                gl_FragColor = uSelectedColor;
                return;
            }
        }
    }
    gl_FragColor = vec4(0.0);
}
