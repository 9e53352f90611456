#!/usr/bin/env bash
# scripts/setup against a package manager whose lock another run holds:
# fake apt-get and dpkg-query (every package missing) on PATH, and a sleep
# that notes the pause asked for and takes half a second.
#
#   setup_lock.sh <scripts/setup> <scratch dir>
set -uo pipefail
setup=$1 dir=$2
rm -rf "$dir" && mkdir -p "$dir/bin"
cat >"$dir/bin/dpkg-query" <<'SH'
#!/bin/sh
exit 1
SH
# Fails with the lock message while $dir/held counts down (forever at -1),
# then succeeds; "broken" fails otherwise.
cat >"$dir/bin/apt-get" <<SH
#!/bin/sh
echo "apt-get \$*" >>"$dir/calls"
[ -f "$dir/broken" ] && { echo "E: Unable to locate package nothing" >&2; exit 100; }
n=\$(cat "$dir/held")
if [ "\$n" != 0 ]; then
  [ "\$n" -gt 0 ] && echo \$((n - 1)) >"$dir/held"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
SH
cat >"$dir/bin/sleep" <<SH
#!/bin/sh
echo "\$*" >>"$dir/slept"
exec $(command -v sleep) 0.5
SH
chmod +x "$dir/bin/"*
fail() { echo "FAIL: $*"; cat "$dir/out" 2>/dev/null; exit 1; }
run() { PATH="$dir/bin:$PATH" HS_APT_LOCK_WAIT=$1 "$setup" >"$dir/out" 2>&1; }

# Held for one try: the script waits, then installs.
echo 1 >"$dir/held"; : >"$dir/calls" >"$dir/slept"
run 60 || fail "a lock freed after one try failed the setup"
grep -q "waiting up to 60 s for the package manager's lock" "$dir/out" || fail "no word of the wait"
[ "$(cat "$dir/slept")" = 2 ] || fail "the tries were not two seconds apart: $(cat "$dir/slept")"
[ "$(grep -c '^apt-get .* update' "$dir/calls")" = 2 ] || fail "update was not tried again"
grep -q "^apt-get .*install -y" "$dir/calls" || fail "nothing was installed after the wait"
grep -q "DPkg::Lock::Timeout=" "$dir/calls" || fail "apt-get was not asked to wait for the dpkg lock"

# Held for good: a bounded wait, then a clear failure.
echo -1 >"$dir/held"; : >"$dir/calls" >"$dir/slept"
start=$SECONDS
run 2 && fail "a lock held for good did not fail the setup"
((SECONDS - start < 30)) || fail "the wait was not bounded"
grep -q "lock stayed held by another process for 2 s" "$dir/out" || fail "no clear message"
[ -s "$dir/slept" ] || fail "the tries were not apart"
grep -q "^apt-get .*install" "$dir/calls" && fail "install ran without the lists"

# Another failure is not waited for.
echo 0 >"$dir/held"; touch "$dir/broken"; : >"$dir/calls"
run 60 && fail "a failing apt-get passed"
[ "$(wc -l <"$dir/calls")" = 1 ] || fail "a failure other than the lock was retried"
grep -q "setup: apt-get update -qq failed" "$dir/out" || fail "the failure was not named"
echo "setup lock: ok"
