// ---------------------------------------------------------------------------------------------
// One direction of a separable Gaussian blur. uKernel holds the weights of offsets 0 to 31,
// half of a symmetric kernel; uRadius offsets are summed on either side.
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
uniform sampler2D   uTexture: @shader_hint(wrap_s: clamp, wrap_t: clamp);
uniform vec2 uTextureStep;
uniform vec2 uBlurDirection;
uniform float uKernel[32];
uniform int uRadius;

void main()
{
    vec4 sum = vec4(0.0);
    for (int i = -uRadius; i <= uRadius; ++i) {
        int k = i < 0 ? -i : i;
        sum += texture2D(uTexture, vTC + uBlurDirection * float(i) * uTextureStep) * uKernel[k];
    }
    gl_FragColor = sum;
}
