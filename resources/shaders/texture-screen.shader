// ---------------------------------------------------------------------------------------------
// Full-screen copy of a texture: the backend's screen program.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: false,
    writeDepth: false,
    opaque: true
}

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
uniform sampler2D uTexture;

void main()
{
    gl_FragColor = texture2D(uTexture, vTC);
}
