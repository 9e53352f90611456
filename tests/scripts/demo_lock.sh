#!/usr/bin/env bash
# Two scripts/demo started at once in one tree build one after the other:
# a copy of the demo in a scratch tree, with a setup that does nothing and a
# cmake on PATH whose build notes its start and end and takes a second (and
# fails the run, so that the demos end after their builds). The builds must
# not overlap, and the second demo says that it waits.
#
#   demo_lock.sh <scripts/demo> <scratch dir>
set -uo pipefail
demo=$1 dir=$2
rm -rf "$dir" && mkdir -p "$dir/tree/scripts" "$dir/bin"
cp "$demo" "$dir/tree/scripts/demo"
printf '#!/bin/sh\nexit 0\n' >"$dir/tree/scripts/setup"
cat >"$dir/bin/cmake" <<SH
#!/bin/sh
case "\$1" in --build) ;; *) exit 0 ;; esac
echo "start \$\$" >>"$dir/builds"
$(command -v sleep) 1
echo "end \$\$" >>"$dir/builds"
SH
chmod +x "$dir/tree/scripts/demo" "$dir/tree/scripts/setup" "$dir/bin/cmake"
PATH="$dir/bin:$PATH" "$dir/tree/scripts/demo" >"$dir/one" 2>&1 &
one=$!
PATH="$dir/bin:$PATH" "$dir/tree/scripts/demo" >"$dir/two" 2>&1
wait $one
# Each build's start is followed by its own end before the next start.
if [ "$(sed 's/ .*//' "$dir/builds" | tr '\n' ' ')" != "start end start end " ]; then
    echo "the two demos' builds overlapped:"; cat "$dir/builds"; exit 1
fi
if ! grep -q "another demo is building in $dir/tree/build/release; waiting for it" "$dir/one" "$dir/two"; then
    echo "neither demo said it waited:"; cat "$dir/one" "$dir/two"; exit 1
fi
echo "the demos built one after the other"
