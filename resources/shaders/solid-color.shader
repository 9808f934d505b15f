// ---------------------------------------------------------------------------------------------
// Mesh in one opaque colour.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: true,
    writeDepth: true,
    opaque: true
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
uniform vec4 uColor;

void main()
{
    gl_FragColor = uColor;
}
