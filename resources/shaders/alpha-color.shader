// ---------------------------------------------------------------------------------------------
// Mesh in one colour blended by its alpha; fully transparent fragments leave no depth.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: true,
    writeDepth: true,
    depthFunc: less,
    opaque: false,
    blendFunc: [SourceAlpha, OneMinusSourceAlpha, One, OneMinusSourceAlpha]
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
    if (uColor.a < 0.001)
        discard;
    gl_FragColor = uColor;
}
