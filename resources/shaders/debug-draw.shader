// ---------------------------------------------------------------------------------------------
// Shows a texture over the picture for debugging; blending with the default factors.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: false,
    writeDepth: false,
    opaque: false
}
@include ":/shaders/functions-library.shader"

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
uniform sampler2D uTexture : @shader_hint(filter: linear, default: white);

void main()
{
    gl_FragColor = texture2D(uTexture, vTC);
}
