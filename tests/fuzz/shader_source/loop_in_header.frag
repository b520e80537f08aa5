oaÿÿÿ{ break; }
l_FragColor = sum4(0.0);
  for (int i = 0; i < TAPS; i++) {
    for (int j = 0; / float(TAPoaÿÿÿ{ break; }
l_FragColor = sum4(0.0);
  for (int i = 0; i < TAPS; i++) {
    for (int j = 0; / float(TAPS);
}
0.0) n -= 1.0;
  for (;;) { break; }
  gl_FragColor  (;;) { S);
}
0.0) n -= 1.0;
  for (;;) { break; }
  gl_FragColor  (;;) { break; }
  gl_FragColor = sum / f (;;) { break; }
  gl_FragCo~or = sum / floaÿ { b