// SceneRenderer puts "#version 330 core" and the variant's #defines (TEXTURED,
// TERRAIN, LAMP, FAR, WATER) in front of this file.
in vec3 vFront;
#if !defined(TERRAIN)
in vec3 vBack;
#endif
in vec3 vAdd;
uniform float uAlpha;
#if defined(TEXTURED)
in vec2 vUv;
in float vPaint;
uniform sampler2D uTexture;
#endif
#if defined(MODEL)
in float vOpacity;
uniform float uCutoff;  // below it a pixel is left out (MASK); -1: none
#endif
#if defined(MODEL_TEXTURE)
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if defined(TERRAIN) || defined(WATER)
in vec2 vUv;
uniform sampler2D uDetail;
uniform sampler2D uRipples;
uniform float uTime;
uniform vec3 uToSun;
uniform vec3 uSun;
#endif
#ifdef LAMP
// The lamp scales the lit colour up (it is dim at night): one varying and a
// few multiply-adds a pixel.
in vec3 vFromLamp;
uniform vec3 uLampDir;
uniform vec3 uLampColor;
uniform vec2 uLampCone;  // cos of the edge, 1 / the soft band
uniform float uLampRange;
#endif
out vec4 fragColor;
void main() {
#if defined(TERRAIN)
    vec3 lit = vFront;  // lit as the front either way: one varying fewer a pixel
#else
    vec3 lit = gl_FrontFacing ? vFront : vBack;
#endif
    float alpha = uAlpha;
#if defined(TEXTURED)
    lit *= mix(vec3(1.0), texture(uTexture, vUv).rgb, vPaint);
#endif
#if defined(MODEL)
    alpha *= vOpacity;
#if defined(MODEL_TEXTURE)
    vec4 picture = texture(uTexture, vUv);
    lit *= picture.rgb;
    alpha *= picture.a;
#endif
    if (alpha < uCutoff) discard;
#endif
#if defined(TERRAIN) && !defined(FAR) && !defined(LAMP)
    lit *= texture(uDetail, vUv).rgb * 2.0;
#endif
#if defined(WATER)
    // Two layers of ripples drifting apart, brighter crests, and the sun's glint.
    float r = texture(uRipples, vUv + vec2(uTime * 0.021, uTime * 0.013)).b +
              texture(uRipples, vUv * 1.9 - vec2(uTime * 0.017, -uTime * 0.024)).b;
    r = (r - 1.0) * 2.5 + 1.0;  // the layers' mean is about one half each: more contrast round it
    lit *= 0.72 + 0.38 * r;
    lit += uSun * 0.3 * smoothstep(1.4, 2.0, r);
    alpha = clamp(uAlpha - 0.12 + 0.14 * r, 0.0, 1.0);
#endif
#ifdef LAMP
    float d2 = dot(vFromLamp, vFromLamp);
    float cone = clamp((dot(vFromLamp, uLampDir) * inversesqrt(d2 + 1e-4) - uLampCone.x) * uLampCone.y, 0.0, 1.0);
    float reach = max(1.0 - d2 * uLampRange, 0.0);
    float lamp = cone * reach;
#if defined(TERRAIN)
    // At night the ground's grain shows only in the headlights: elsewhere a
    // block of pixels skips the texture read. The read's derivatives are
    // taken outside the branch, where every pixel of a quad still runs.
    vec2 du = dFdx(vUv), dv = dFdy(vUv);
    if (lamp > 0.0) lit *= textureGrad(uDetail, vUv, du, dv).rgb * 2.0;
#endif
    lit *= vec3(1.0) + uLampColor * (lamp * 3.5);
#endif
    fragColor = vec4(lit + vAdd, alpha);
}
