#!/usr/bin/env bash
# Every example command of README.md and docs/*.md runs as written: the lines
# of their ```sh blocks (a line ending in "\" goes on on the next), run from
# a scratch folder laid out as the top of the tree whose build/release is the
# build under test. A command must exit 0 and show what the doc says it
# shows: the comment lines "# shows: TEXT" after it each give a text its
# output (stdout and stderr) must hold; a command run with neither such a
# line nor a quoted output (below) is a fault of the doc. Files an example
# writes land in the scratch folder. scripts/demo runs on that build as it
# is (HS_DEMO_BUILD); the other scripts and the benches build or measure for
# minutes, so they are only checked to be there and to parse.
# A ```text block right after a line "<!-- the output of: COMMAND -->" is what
# COMMAND prints (stdout and stderr), line for line: the command is run as
# the examples are, and its output must be the block.
#
#   docs_examples.sh ROOT BUILD WORK
set -uo pipefail
root=$1 build=$2 work=$3
rm -rf "$work"
mkdir -p "$work/build"
ln -s "$build" "$work/build/release"
for entry in tests data scripts bench docs; do ln -s "$root/$entry" "$work/$entry"; done
failed=0 ran=0 checked=0
for doc in "$root/README.md" "$root"/docs/*.md; do
    name=${doc#"$root/"}
    # "LINE<TAB>COMMAND<TAB>SHOWN" for each command of the doc's sh blocks,
    # SHOWN the texts of its "# shows:" lines joined by a unit separator.
    commands=$(awk '
        function flush() { if (pending != "") print pending "\t" shown; pending = ""; shown = "" }
        /^[[:space:]]*```sh[[:space:]]*$/ { inside = 1; next }
        /^[[:space:]]*```/ { flush(); inside = 0; next }
        inside {
            line = $0
            if (command == "" && line ~ /^[[:space:]]*# shows: /) {
                sub(/^[[:space:]]*# shows: /, "", line)
                shown = shown (shown == "" ? "" : "\037") line
                next
            }
            if (command == "") start = NR
            if (line ~ /\\$/) { command = command substr(line, 1, length(line) - 1); next }
            command = command line
            if (command !~ /^[[:space:]]*(#|$)/) { flush(); pending = start "\t" command }
            command = ""
        }
        END { flush() }' "$doc")
    # The commands whose whole output the doc quotes.
    quoted_commands=$(sed -n 's/^<!-- the output of: \(.*\) -->[[:space:]]*$/\1/p' "$doc")
    while IFS=$'\t' read -r line command shown; do
        [ -n "$command" ] || continue
        # The command's first word (after VAR=value assignments).
        program=$(sed -E 's/^[[:space:]]*([A-Za-z_]+=[^ ]* +)*//; s/ .*//' <<<"$command")
        where="$name:$line: $command"
        case $program in
            scripts/demo) ;;
            scripts/* | bench/*)
                if [ ! -x "$root/$program" ] || ! bash -n "$root/$program"; then
                    echo "FAILED (no such script, or it does not parse) $where"
                    failed=1
                fi
                checked=$((checked + 1))
                continue ;;
        esac
        ran=$((ran + 1))
        if ! (cd "$work" && HS_DEMO_BUILD="$build" timeout 120 bash -c "$command") >"$work/out" 2>&1; then
            echo "FAILED (exit $?) $where"
            tail -n 20 "$work/out"
            failed=1
            continue
        fi
        # What the example is there to show, said after it.
        plain=$(sed -E 's/[[:space:]]+#.*$//; s/[[:space:]]+$//' <<<"$command")
        if [ -z "$shown" ] && ! grep -qxF -- "$plain" <<<"$quoted_commands"; then
            echo "FAILED (no \"# shows:\" line says what it shows) $where"
            failed=1
        fi
        IFS=$'\037' read -r -a texts <<<"$shown"
        for text in ${texts[@]+"${texts[@]}"}; do
            if ! grep -qF -- "$text" "$work/out"; then
                echo "FAILED (does not show \"$text\") $where"
                tail -n 20 "$work/out"
                failed=1
            fi
        done
    done <<<"$commands"
    # The quoted outputs: "LINE<TAB>COMMAND", then the block's lines into
    # a file of their own, numbered in order.
    quoted=$(awk -v dir="$work" '
        /^<!-- the output of: .* -->[[:space:]]*$/ {
            command = $0
            sub(/^<!-- the output of: /, "", command)
            sub(/ -->[[:space:]]*$/, "", command)
            start = NR; wait = 1; next
        }
        wait && /^```text[[:space:]]*$/ { wait = 0; inside = 1; n++; file = dir "/quoted." n; printf "" > file
                                          print start "\t" command "\t" file; next }
        wait { wait = 0; print start "\t" command "\t" ""; next }
        inside && /^```/ { inside = 0; close(file); next }
        inside { print > file }' "$doc")
    while IFS=$'\t' read -r line command expected; do
        [ -n "$command" ] || continue
        where="$name:$line: the output of $command"
        if [ -z "$expected" ]; then
            echo "FAILED (no \`\`\`text block follows) $where"
            failed=1
            continue
        fi
        ran=$((ran + 1))
        if ! (cd "$work" && HS_DEMO_BUILD="$build" timeout 120 bash -c "$command") >"$work/out" 2>&1; then
            echo "FAILED (exit $?) $where"
            tail -n 20 "$work/out"
            failed=1
        elif ! diff -u --label "$name (quoted)" --label "$command (printed)" "$expected" "$work/out"; then
            echo "FAILED (prints other lines than the doc quotes) $where"
            failed=1
        fi
    done <<<"$quoted"
done
echo "docs examples: $ran run, $checked checked to be there"
[ "$ran" -gt 0 ] || { echo "no example found"; exit 1; }
exit $failed
