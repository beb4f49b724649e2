// SceneRenderer puts "#version 330 core" and the variant's #defines (TEXTURED,
// TERRAIN, LAMP, FAR, WATER, MODEL, MODEL_TEXTURE) in front of this file.
// Lighting and fog are worked out per vertex (terrain cells are a few metres,
// shapes are small), so a pixel costs a pick of the lit side, the ground's
// detail texture and one multiply-add: on a software rasteriser the pixels are
// the frame. The fog and the rain veil fold into one scale, already in the lit
// colours, and one offset: colour = lit * detail + vAdd.
//
// A vertex's colour is the shape's (kPaint: its colour, or its texture when it
// has one), its own lit colour, or its own unlit glow. Light: ambient from the
// sky above blended to the ground's below by the normal, plus the sun; then a
// tone curve, so sand in full sun reads as sand rather than white. A model's
// glow (its emissive colour) is added unlit. MODEL programs draw a model's
// parts that need more than that: its vertex opacity, its MASK cutoff, and
// with MODEL_TEXTURE its base colour texture.
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aGlow;  // rgb: added unlit; a: opacity
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform vec4 uColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uSun;
uniform vec3 uToSun;
uniform vec3 uEye;
uniform vec3 uEyeFill;  // at night: a soft light from the eye on what is near it (0 by day)
uniform vec3 uFog;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec4 uVeil;  // rgb, amount
uniform float uBackLit;  // 1: the back of a face is lit as its own side; 0: as the front
uniform vec4 uWater[4];  // x, z, half size, surface height of water near the ground (unused: far away)
out vec3 vFront;
out vec3 vBack;
out vec3 vAdd;
#if defined(TEXTURED)
out vec2 vUv;
out float vPaint;
#endif
#if defined(TERRAIN) || defined(WATER) || defined(MODEL_TEXTURE)
out vec2 vUv;
#endif
#if defined(MODEL)
out float vOpacity;
#endif
#ifdef LAMP
uniform vec3 uLampPos;
out vec3 vFromLamp;
#endif
vec3 tone(vec3 x) {
    x *= 0.8;
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
vec3 light(vec3 albedo, vec3 n, vec3 fill) {
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    return tone(albedo * (ambient + uSun * max(dot(n, uToSun), 0.0) * 0.9 + fill));
}
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vec3 albedo = (aColor.a < 0.5) ? uColor.rgb : aColor.rgb;
#if defined(TEXTURED)
    vec3 a = abs(aNormal);
    vUv = ((a.x >= a.y && a.x >= a.z) ? aPos.zy : (a.y >= a.z) ? aPos.xz : aPos.xy) + 0.5;
    vPaint = (aColor.a < 0.5) ? 1.0 : 0.0;
#endif
#if defined(TERRAIN)
    vUv = w.xz * 0.2;
    // Wet, darker ground round water, from a little below its surface to a little above.
    for (int i = 0; i < 4; ++i) {
        vec2 out2 = max(abs(w.xz - uWater[i].xy) - vec2(uWater[i].z), 0.0);
        float near = 1.0 - clamp(length(out2) / 6.0, 0.0, 1.0);
        float band = 1.0 - clamp((w.y - uWater[i].w) / 1.2, 0.0, 1.0);
        albedo *= 1.0 - 0.42 * near * band;
    }
#endif
#if defined(WATER)
    vUv = w.xz * 0.06;
#endif
#if defined(MODEL_TEXTURE)
    vUv = aUv;
#endif
#if defined(MODEL)
    vOpacity = aGlow.a;
#endif
    vec3 n = normalize(uNormalMat * aNormal);
    float d = distance(w.xyz, uEye);
    float fog = clamp((d - uFogStart) / max(uFogEnd - uFogStart, 1e-3), 0.0, 1.0) * 0.85;
    float keep = (1.0 - fog) * (1.0 - uVeil.a);
    if (aColor.a > 1.5) {
        vFront = aColor.rgb * (1.0 - fog * 0.5);
        vBack = vFront;
    } else {
        // The eye's fill falls off over 60 m; the ground keeps to the headlights.
        vec3 toEye = (uEye - w.xyz) / max(d, 1e-3);
#if defined(TERRAIN)
        vec3 fill = vec3(0.0);
#else
        vec3 fill = uEyeFill * clamp(1.0 - d / 60.0, 0.0, 1.0);
#endif
        vFront = light(albedo, n, fill * max(dot(n, toEye), 0.0)) * keep;
        vBack = (uBackLit > 0.5) ? light(albedo, -n, fill * max(dot(-n, toEye), 0.0)) * keep : vFront;
    }
#ifdef LAMP
    vFromLamp = w.xyz - uLampPos;
#endif
    vAdd = uFog * fog * (1.0 - uVeil.a) + uVeil.rgb * uVeil.a;
#if !defined(TERRAIN) && !defined(WATER)
    vAdd += aGlow.rgb * (1.0 - fog * 0.5);
#endif
    gl_Position = uViewProj * w;
}
