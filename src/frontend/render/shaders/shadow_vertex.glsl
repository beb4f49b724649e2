#version 330 core
// Shadows: the caster's triangles flattened onto the ground along the light,
// one flat darkening; the stencil lets each pixel darken once.
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPos, 1.0)); }
