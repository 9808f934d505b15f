// ---------------------------------------------------------------------------------------------
// Writes depth only: every colour channel is masked off.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: true,
    writeDepth: true,
    depthFunc: less,
    opaque: true,
    colorMask: [false, false, false, false]
}

// ---- vertex ---------------------------------------------------------------------------------
@stage vertex
uniform mat4 uMatrixMVP;
attribute vec3 in_Position;

void main()
{
    gl_Position = uMatrixMVP * vec4(in_Position, 1.0);
}

// ---- fragment -------------------------------------------------------------------------------
@stage fragment
void main()
{
}
