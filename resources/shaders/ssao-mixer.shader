// ---------------------------------------------------------------------------------------------
// Applies the ambient-occlusion term to the albedo where the parameters image asks for it.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: false,
    writeDepth: false,
    opaque: true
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
uniform sampler2D uTexAlbedo : @shader_hint(filter: linear);
uniform sampler2D uTexSSAO : @shader_hint(filter: linear);
uniform sampler2D uTexSSAOParams : @shader_hint(filter: linear);
uniform vec2 uTexSSAOStep;

void main()
{
    vec4 albedo = texture2D(uTexAlbedo, vTC);
    if (texture2D(uTexSSAOParams, vTC).w > 0.001)
        albedo.rgb *= texture2D(uTexSSAO, vTC).x;
    gl_FragColor = albedo;
}
