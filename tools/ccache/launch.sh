#!/bin/sh
# Compiler launcher: runs the compile through ccache (its path is the first
# argument), except a precompiled header's own compile.
#
# ccache keys a header it precompiles by the header's preprocessed text, and
# that text has no #define lines: after a macro moves from one header to
# another it would hand back the old .gch, and every file compiled over it
# would then read the moved headers twice ("redefinition of class ..."). So the
# .gch is always compiled afresh. The objects compiled over it are still cached:
# ccache hashes the .gch itself for those.
ccache=$1
shift
for arg; do
  case $arg in
    *.gch) exec "$@" ;;
  esac
done
exec "$ccache" "$@"
