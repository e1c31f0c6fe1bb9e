#pragma once
// The 3D view's shaders (GLSL 3.30 core): lit parts, the sky behind them and the UI laid over
// them.

namespace tr::app::shaders {

// Parts: one sun and a sky-and-ground ambient, faded into the horizon's haze with distance.
// Normals are turned towards the eye, so open shapes (the ground, mesh triangles) light the
// same from both sides. With shadows on, what the sun's depth map sees in front of a point
// takes the sun off it (one comparison: hard edges); outside the map everything is in sun.
inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vLight = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowBias;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uHaze;
uniform float uHazeStart;
uniform float uHazeEnd;
uniform int uGround;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    n = faceforward(n, vWorld - uEye, n);
    vec3 base = uColor.rgb;
    if (uGround == 1) {
        vec2 cell = floor(vWorld.xz / 10.0);
        base *= mix(0.93, 1.0, mod(cell.x + cell.y, 2.0));
    }
    vec3 ambient = mix(vec3(0.30, 0.26, 0.20), vec3(0.42, 0.47, 0.55), n.y * 0.5 + 0.5);
    float facing = max(dot(n, uToSun), 0.0);
    float inSun = 1.0;
    if (uShadows == 1 && facing > 0.0) {
        vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
        if (all(greaterThan(p, vec3(0.0))) && all(lessThan(p, vec3(1.0))))
            inSun = texture(uShadowMap, vec3(p.xy, p.z - uShadowBias));
    }
    vec3 sun = vec3(1.0, 0.95, 0.85) * facing * inSun;
    vec3 lit = base * (ambient + sun * 0.75);
    float haze = smoothstep(uHazeStart, uHazeEnd, length(vWorld - uEye));
    outColor = vec4(mix(lit, uHaze, haze), uColor.a);
}
)";

// The sun's depth map: what each part hides from the sun, seen along the sun's rays.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole screen, for the sky and the UI.
inline constexpr const char* kScreenVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vNdc = p;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

// The sky: haze at the horizon, deep blue overhead, and the sun's disc.
inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uHaze;
out vec4 outColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    vec3 zenith = vec3(0.22, 0.45, 0.80);
    vec3 sky = mix(uHaze, zenith, pow(clamp(dir.y, 0.0, 1.0), 0.6));
    sky = mix(sky, vec3(1.0, 0.97, 0.88), smoothstep(0.9985, 0.9995, dot(dir, uToSun)));
    outColor = vec4(sky, 1.0);
}
)";

// The UI, drawn by SDL into a picture whose colours are already weighted by their alpha.
inline constexpr const char* kOverlayFragment = R"(#version 330 core
in vec2 vNdc;
uniform sampler2D uPicture;
out vec4 outColor;
void main() {
    outColor = texture(uPicture, vec2(vNdc.x * 0.5 + 0.5, 0.5 - vNdc.y * 0.5));
}
)";

}  // namespace tr::app::shaders
