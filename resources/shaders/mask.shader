// ---------------------------------------------------------------------------------------------
// Selection mask: white wherever the selected geometry covers the pixel.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: true,
    depthFunc: less,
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
void main()
{
    gl_FragColor = vec4(1.0);
}
