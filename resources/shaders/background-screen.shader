// ---------------------------------------------------------------------------------------------
// Vertical gradient over the whole screen: uColorTop at the top edge, uColorBottom at the
// bottom edge. The full-screen geometry carries no texture coordinate for it.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: false,
    writeDepth: false,
    opaque: true
}

varying float vGradient;

// ---- vertex ---------------------------------------------------------------------------------
@stage vertex
attribute vec4 in_Position;

void main()
{
    vGradient = in_Position.y;
    gl_Position = in_Position;
}

// ---- fragment -------------------------------------------------------------------------------
@stage fragment
uniform vec4 uColorTop;
uniform vec4 uColorBottom;

void main()
{
    gl_FragColor = mix(uColorTop, uColorBottom, vGradient * -0.5 + 0.5);
}
