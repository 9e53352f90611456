# The bench scripts' command line, after `root` is set:
#
#   bench_options MOST "$@"
#
# -h or --help prints the script's usage (its header's "bench/..." line) and
# its whole header comment on stdout, and exits 0. Any other word starting
# with "-", or more than MOST operands, is refused on stderr with exit 2: a
# bench would otherwise take it for a build folder or a frame count, or
# build and measure for many minutes before the mistake shows.
bench_options() {
  local most=$1 script name arg count=0
  shift
  script=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
  name=${script#"$root"/}
  for arg in "$@"; do
    case $arg in
      -h | --help)
        awk -v name="$name" '
          NR == 1 { next }
          /^#/ { sub(/^# ?/, ""); text = text $0 "\n"; if (!usage && $1 == name) usage = $0; next }
          { exit }
          END { sub(/^ +/, "", usage); sub(/ *\(.*$/, "", usage)
                printf "usage: %s\n\n%s\n  -h, --help  print this help and exit\n", usage ? usage : name, text }' "$script"
        exit 0
        ;;
    esac
  done
  for arg in "$@"; do
    case $arg in
      -?*)
        printf '%s: unknown option %s\nTry '\''%s --help'\'' for the options.\n' "$name" "$arg" "$name" >&2
        exit 2
        ;;
    esac
    count=$((count + 1))
    if ((count > most)); then
      printf '%s: unexpected argument '\''%s'\''\nTry '\''%s --help'\'' for the options.\n' "$name" "$arg" "$name" >&2
      exit 2
    fi
  done
}
