#version 330 core
// A triangle with all three vertices solid reads no texture; one that mixes
// (none that ImGui builds) reads it where the mark falls under a half.
in vec2 vUv;
in vec4 vColor;
in float vSolid;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vSolid < 0.5) c *= textureLod(uTexture, vUv, 0.0);
    fragColor = c;
}
