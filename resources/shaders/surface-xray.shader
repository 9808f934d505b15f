// ---------------------------------------------------------------------------------------------
// Surface of the folded models in the X-ray pipeline: washed-out, half transparent, drawn
// over everything.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: true,
    writeDepth: true,
    depthFunc: always,
    opaque: false,
    blendFunc: [SourceAlpha, OneMinusSourceAlpha, One, OneMinusSourceAlpha]
}
@include ":/shaders/functions-library.shader"
@global uniform vec3 uCameraPos;
@global uniform vec3 uLightDir;

varying vec2 vTC;
varying vec3 vNormal;
varying vec3 vView;

// ---- vertex ---------------------------------------------------------------------------------
@stage vertex
uniform mat4 uMatrixModel;
uniform mat4 uMatrixMVP;
uniform mat4 uMatrixInvModel;
attribute vec3 in_Position;
attribute vec3 in_Normal;
attribute vec2 in_TexCoord;

void main()
{
    vTC = in_TexCoord;
    vNormal = transformDir(in_Normal, uMatrixInvModel);
    vView = in_Position - uCameraPos;
    gl_Position = uMatrixMVP * vec4(in_Position, 1.0);
}

// ---- fragment -------------------------------------------------------------------------------
@stage fragment
uniform sampler2D uTexture : @shader_hint(filter: linear, default: white);
uniform vec4 uSurfaceTint;
uniform float uScaleU;

void main()
{
    vec2 uv = vTC * vec2(uScaleU, 1.0);
    float light = dot(normalize(-uLightDir), normalize(vNormal)) * 0.5 + 0.5;
    vec4 lit = ConvertSRGBToLinear(texture2D(uTexture, uv)) * uSurfaceTint * light;
    vec4 colour = ConvertLinearToSRGB(mix(lit, vec4(1.0), 0.3));
    gl_FragColor = vec4(colour.rgb, colour.a * 0.5);
}
