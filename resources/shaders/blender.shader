// ---------------------------------------------------------------------------------------------
// Combines two images pixel by pixel with blendFunc(a, b), which the header must define:
//     vec4 blendFunc(vec4 a, vec4 b)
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
uniform sampler2D uTexA : @shader_hint(filter: nearest);
uniform sampler2D uTexB : @shader_hint(filter: nearest);

void main()
{
    gl_FragColor = blendFunc(texture2D(uTexA, vTC), texture2D(uTexB, vTC));
}
