// ---------------------------------------------------------------------------------------------
// Screen-space ambient occlusion from the G-buffer: cKernelSize hemisphere samples around each
// pixel's view-space position, rotated by the noise texture, on every other pixel of a
// checkerboard (the blur fills the rest). The header must define
//     const int cKernelSize = <samples>;
//     float mapSSAO(float v)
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
@include ":/shaders/functions-library.shader"
attribute vec4 in_Position;
attribute vec2 in_TexCoord;

void main()
{
    vTC = in_TexCoord;
    gl_Position = in_Position;
}

// ---- fragment -------------------------------------------------------------------------------
@stage fragment
uniform sampler2D uTexNormals : @shader_hint(filter: linear, wrap: clamp);
uniform sampler2D uTexPosDepth : @shader_hint(filter: linear, wrap: clamp);
uniform sampler2D uTexNoise : @shader_hint(filter: linear, wrap: repeat);
uniform vec2 uTexNormalsSize;
uniform vec2 uTexNoiseSize;
uniform mat4 uMatrixProjection;
uniform vec3 uSSAOKernel[cKernelSize];
uniform float uDownsampling;
uniform float uMinRadius;
uniform float uMaxRadius;
uniform float uBias;

void main()
{
    if (int(mod(gl_FragCoord.x + gl_FragCoord.y, 2.0)) != 0) {
        gl_FragColor = vec4(1.0);
        return;
    }
    vec4 normalAndFactor = texture2D(uTexNormals, vTC);
    float factor = normalAndFactor.w;
    if (factor < 0.001) {
        gl_FragColor = vec4(1.0);
        return;
    }
    vec3 n = normalAndFactor.xyz;
    vec3 r = normalize(texture2D(uTexNoise, vTC * uTexNormalsSize / uTexNoiseSize).xyz);
    vec3 p = texture2D(uTexPosDepth, vTC).xyz;
    vec3 tangent = normalize(r - n * dot(r, n));
    vec3 bitangent = cross(n, tangent);
    mat3 basis = mat3(tangent, bitangent, n);
    float radius = uDownsampling * mix(uMinRadius, uMaxRadius, factor);

    float occlusion = 0.0;
    for (int i = 0; i < cKernelSize; ++i) {
        vec3 s = p + basis * uSSAOKernel[i] * radius;
        vec4 projected = uMatrixProjection * vec4(s, 1.0);
        vec2 uv = projected.xy / projected.w * 0.5 + 0.5;
        float d = texture2D(uTexPosDepth, uv).z;
        float weight = smoothstep(0.0, 1.0, clamp(radius / abs(p.z - d), 0.0, 1.0));
        if (d >= s.z + uBias)
            occlusion += weight;
    }
    gl_FragColor = vec4(mapSSAO(1.0 - occlusion / float(cKernelSize)));
}
