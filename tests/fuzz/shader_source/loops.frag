#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
#define TAPS 8
varying vec2 prism_TextureCoordv;
uniform sampler2D bitmap;
uniform float uSteps;
/* a blur: for each tap, one read */
void main(void) {
  vec4 sum = vec4(0.0);
  for (int i = 0; i < TAPS; i++) {
    for (int j = 0; float(j) < uSteps; j += 2) sum += texture2D(bitmap, prism_TextureCoordv + vec2(float(i), float(j)) * 0.001);
  }
  float n = 0.0;
  do { n += 1.0; } while (n < 4.0);
  while (n > 0.0) n -= 1.0;
  for (;;) { break; }
  gl_FragColor = sum / float(TAPS);
}
