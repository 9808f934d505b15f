// ---------------------------------------------------------------------------------------------
// One direction of a morphological dilation of the red channel: red 1 where any texel up to
// uDistance steps along uDirection (either way) is set.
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
uniform sampler2D uTexture : @shader_hint(filter: nearest, wrap_s: clamp, wrap_t: clamp);
uniform vec2 uTextureStep;
uniform vec2 uDirection;
uniform int uDistance;

void main()
{
    float red = 0.0;
    for (int i = 0; i <= uDistance; ++i) {
        vec2 offset = float(i) * uDirection * uTextureStep;
        if (texture2D(uTexture, vTC + offset).r > 0.001
            || texture2D(uTexture, vTC - offset).r > 0.001) {
            red = 1.0;
            break;
        }
    }
    gl_FragColor = vec4(red, 0.0, 0.0, 0.0);
}
