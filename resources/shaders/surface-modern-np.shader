// ---------------------------------------------------------------------------------------------
// G-buffer pass of the ambient occlusion: target 0 = (view-space normal, uSSAOFactor),
// target 1 = (view-space position, window depth 0 to 1).
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: true,
    writeDepth: true,
    depthFunc: less,
    opaque: true
}

varying vec3 vNormal;
varying vec4 vPosition;

// ---- vertex ---------------------------------------------------------------------------------
@stage vertex
@include ":/shaders/functions-library.shader"
uniform mat4 uMatrixMVP;
uniform mat4 uMatrixModelView;
uniform mat4 uMatrixNormal;
attribute vec3 in_Position;
attribute vec3 in_Normal;

void main()
{
    vNormal = transformDir(in_Normal, uMatrixNormal);
    vPosition = vec4(transform(in_Position, uMatrixModelView), 1.0);
    gl_Position = uMatrixMVP * vec4(in_Position, 1.0);
}

// ---- fragment -------------------------------------------------------------------------------
@stage fragment
uniform float uSSAOFactor;

void main()
{
    gl_FragData[0] = vec4(normalize(vNormal), uSSAOFactor);
    gl_FragData[1] = vec4(vPosition.xyz, gl_FragCoord.z);
}
