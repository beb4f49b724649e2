#version 330 core
// uAtlas: 1 when the draw reads the font atlas, whose white texel (uWhite)
// means "no texture"; other textures have no such texel.
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
uniform vec2 uWhite;
uniform float uAtlas;
out vec2 vUv;
out vec4 vColor;
out float vSolid;
void main() {
    vUv = aUv;
    vColor = aColor;
    vec2 off = abs(aUv - uWhite);
    vSolid = (uAtlas > 0.5 && off.x + off.y < 1e-6) ? 1.0 : 0.0;
    gl_Position = uProj * vec4(aPos, 0.0, 1.0);
}
