#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec2 p = vUv * 2.0 - 1.0;
    float k = max(1.0 - dot(p, p), 0.0);
    fragColor = vec4(vColor.rgb, vColor.a * k * k);
}
