// ---------------------------------------------------------------------------------------------
// Albedo of the folded models in the modern pipeline: as the flat surface, computed in view
// space, into render target 0.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    shaded: true,
    depthTest: true,
    writeDepth: true,
    depthFunc: less,
    opaque: true
}
@include ":/shaders/functions-library.shader"
@global uniform vec3 uCameraPos;
@global uniform vec3 uLightDir;
@global uniform sampler2D uEnvironment;

varying vec2 vTC;
varying vec3 vNormal;
varying vec3 vView;
varying vec3 vLight;

// ---- vertex ---------------------------------------------------------------------------------
@stage vertex
uniform mat4 uMatrixMVP;
uniform mat4 uMatrixModelView;
uniform mat4 uMatrixNormal;
uniform mat4 uMatrixCamera;
attribute vec3 in_Position;
attribute vec3 in_Normal;
attribute vec2 in_TexCoord;

void main()
{
    vTC = in_TexCoord;
    vNormal = transformDir(in_Normal, uMatrixNormal);
    vView = transformDir(in_Position - uCameraPos, uMatrixModelView);
    vLight = transformDir(uLightDir, uMatrixCamera);
    gl_Position = uMatrixMVP * vec4(in_Position, 1.0);
}

// ---- fragment -------------------------------------------------------------------------------
@stage fragment
uniform sampler2D uTexture : @shader_hint(filter: linear, default: white);
uniform sampler2D uFoilMask : @shader_hint(filter: linear, default: black);
uniform vec4 uSurfaceTint;
uniform float uScaleU;
uniform vec4 uFoilTint;

void main()
{
    vec2 uv = vTC * vec2(uScaleU, 1.0);
    vec4 texel = ConvertSRGBToLinear(texture2D(uTexture, uv)) * uSurfaceTint;
    float foil = ConvertSRGBToLinear(texture2D(uFoilMask, uv)).x;
    vec2 reflection = ReflectionUV(reflect(normalize(vView), normalize(vNormal)));
    vec4 environment = texture2D(uEnvironment, reflection) * uFoilTint;
    vec4 colour = mix(texel, environment, foil);
    float light = TuneDiffuseLight(dot(normalize(-vLight), normalize(vNormal)), 0.1);
    gl_FragData[0] = vec4(ConvertLinearToSRGB(vec4(colour.rgb * light, 1.0)).rgb, 1.0);
}
