// ---------------------------------------------------------------------------------------------
// Textured mesh without lighting: the texture material.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: true,
    writeDepth: true,
    opaque: true
}

varying vec2 vTC;

// ---- vertex ---------------------------------------------------------------------------------
@stage vertex
uniform mat4 uMatrixMVP;
attribute vec3 in_Position;
attribute vec2 in_TexCoord;

void main()
{
    vTC = in_TexCoord;
    gl_Position = uMatrixMVP * vec4(in_Position, 1.0);
}

// ---- fragment -------------------------------------------------------------------------------
@stage fragment
uniform sampler2D uTexture;

void main()
{
    gl_FragColor = texture2D(uTexture, vTC);
}
