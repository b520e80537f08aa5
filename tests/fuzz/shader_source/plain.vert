attribute vec4 prism_Position;
attribute mediump vec2 aUv;
uniform mat4 prism_Matrix;
varying vec2 vUv;
void main(void) { vUv = aUv; gl_Position = prism_Matrix * prism_Position; }
