#pragma header
uniform highp vec3 uTint;
uniform float uValues[4];
uniform mat4 uMat;
uniform sampler2D extra;
uniform bvec2 uFlags;
void main() {
  #pragma body
  gl_FragColor.rgb *= uTint * uValues[1];
}
