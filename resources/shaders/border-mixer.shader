// ---------------------------------------------------------------------------------------------
// Soft selection outline: the outline image holds the strength in x and the normalised
// distance from the selection in y. Near pixels take the selection colour, far ones the border
// colour, with a smooth change between them.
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
uniform sampler2D uTextureOutline : @shader_hint(filter: linear);
uniform vec2 uTextureOutlineStep;
uniform vec4 uSelectedColor;
uniform vec4 uBorderColor;
uniform int uOutlineSize;
uniform int uBorderSize;
uniform int uBorderGradient;

void main()
{
    vec4 outline = texture2D(uTextureOutline, vTC);
    float strength = outline.x;
    float dist = outline.y;
    if (strength <= 0.001 || dist <= 0.001) {
        gl_FragColor = vec4(0.0);
        return;
    }
    vec4 colour = uSelectedColor;
    if (uBorderSize > 0) {
        float total = float(uOutlineSize + uBorderSize);
        float switchAt = float(uOutlineSize) / total;
        float halfWidth = float(uBorderGradient) / total;
        float t = clamp((dist - (switchAt - halfWidth)) / (2.0 * halfWidth), 0.0, 1.0);
        t = t * t * (3.0 - 2.0 * t);
        colour = mix(uSelectedColor, uBorderColor, t);
    }
    gl_FragColor = vec4(colour.rgb, colour.a * strength);
}
