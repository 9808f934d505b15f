// ---------------------------------------------------------------------------------------------
// Box blur along x: the mean of the red channel over 15 texels, in all four channels.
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
uniform sampler2D uTexture : @shader_hint(wrap_s: clamp, wrap_t: clamp);
uniform vec2 uTextureStep;

const int BLUR_RADIUS = 7;

void main()
{
    float sum = 0.0;
    for (int i = -BLUR_RADIUS; i <= BLUR_RADIUS; ++i)
        sum += texture2D(uTexture, vTC + vec2(float(i) * uTextureStep.x, 0.0)).r;
    gl_FragColor = vec4(sum / float(2 * BLUR_RADIUS + 1));
}
