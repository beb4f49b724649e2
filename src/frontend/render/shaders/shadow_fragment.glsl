#version 330 core
uniform float uShadow;
out vec4 fragColor;
void main() { fragColor = vec4(0.05, 0.04, 0.06, uShadow); }
