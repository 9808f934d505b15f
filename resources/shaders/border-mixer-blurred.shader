// ---------------------------------------------------------------------------------------------
// Blurred selection outline over the picture: the selection colour, its alpha scaled by the
// outline strength.
// ---------------------------------------------------------------------------------------------
@stage program
@renderState {
    depthTest: false,
    writeDepth: false,
    opaque: false,
    blendFunc: [SourceAlpha, OneMinusSourceAlpha, One, OneMinusSourceAlpha]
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
uniform sampler2D uTextureOutline : @shader_hint(filter: nearest);
uniform vec4 uSelectedColor;

void main()
{
    float strength = texture2D(uTextureOutline, vTC).x;
    gl_FragColor = vec4(uSelectedColor.rgb, uSelectedColor.a * strength);
}
