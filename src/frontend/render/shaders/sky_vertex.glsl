#version 330 core
// The sky: a dome round the eye drawn at the far plane after the opaque
// geometry, so the depth test leaves it only the pixels nothing covers. Its
// colour is worked out per vertex, the gradient from the horizon up, the glow
// round the sun and the clouds (a soft level of the sky texture laid on a
// plane above the eye), so a sky pixel costs no more than its blend of the
// vertex colours: on a software rasteriser the sky is a large part of the
// screen. The sun's disc is a small fan of its own and the stars are points.
// Below the horizon the clear colour (the horizon colour) shows wherever
// nothing is drawn.
layout(location = 0) in vec3 aDir;  // unit, from the eye
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec4 uVeil;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform float uSunDisc;
uniform float uClouds;
uniform float uTime;
uniform float uPart;  // 0 the dome, 1 the sun's disc, 2 stars
uniform float uStars;
uniform sampler2D uLayers;
out vec4 vColor;
void main() {
    vec3 d = aDir;
    float y = d.y;
    vec3 c = mix(uHorizon, uZenith, sqrt(max(y, 0.0)));
    float s = max(dot(d, uToSun), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    c += uSunColor * uSunDisc * (s8 * s8 * s8 * 0.22 + s8 * 0.08);
    vec2 uv = d.xz / (max(y, 0.0) + 0.12) * 0.22 + vec2(uTime * 0.004, uTime * 0.0015);
    vec4 t = textureLod(uLayers, uv, 2.5);
    float cloud = smoothstep(1.0 - uClouds, 1.05 - uClouds * 0.45, t.r) * smoothstep(0.0, 0.2, y);
    vec3 cloudColor = mix(uHorizon, vec3(1.0), 0.55) * (0.75 + 0.25 * t.r);
    float alpha = 1.0;
    if (uPart < 0.5) {
        c = mix(c, cloudColor, cloud * 0.9);
    } else if (uPart < 1.5) {
        c = mix(uSunColor * 1.6, cloudColor, cloud);  // the disc, behind any cloud
        alpha = uSunDisc;
    } else {
        c = vec3(1.0);
        alpha = uStars * (1.0 - cloud) * smoothstep(0.02, 0.25, y) * (0.4 + 0.6 * fract(d.x * 97.0 + d.z * 57.0));
    }
    vColor = vec4(mix(c, uVeil.rgb, uVeil.a), alpha);
    vec4 p = uViewProj * vec4(uEye + d * 100.0, 1.0);
    gl_Position = p.xyww;  // on the far plane
    gl_PointSize = 1.5 + fract(d.y * 131.0);
}
