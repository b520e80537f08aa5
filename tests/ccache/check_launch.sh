#!/bin/sh
# The launcher's two roads, with "echo cached" standing in for ccache and
# "echo direct" for the compiler: an object goes through the cache, a .gch
# does not.
launch=$1
fail=0
expect() {
  got=$(sh "$launch" echo "$@" | sed 's/^/> /')
  want=$(printf '> %s' "$WANT")
  if [ "$got" != "$want" ]; then
    echo "for: $*"; echo "want: $want"; echo "got:  $got"; fail=1
  fi
}
WANT="echo direct -c a.cpp -o a.o" expect echo direct -c a.cpp -o a.o
WANT="direct -x c++-header p.hxx -o p.hxx.gch" expect echo direct -x c++-header p.hxx -o p.hxx.gch
exit $fail
