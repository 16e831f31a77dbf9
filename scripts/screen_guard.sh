#!/bin/sh
# Records every screen the headless suite shows, or compares a new recording with the one
# kept: the screens must not change while the code under them is rearranged.
#   scripts/screen_guard.sh record [BUILD]   keeps BUILD/screens/base
#   scripts/screen_guard.sh compare [BUILD]  records BUILD/screens/new and diffs it with base
set -eu
mode=${1:-compare}
build=${2:-build}
# The terminal tests run the real binary in tmux and show no headless screens.
filter='-Tmux*:Terminal*:*Tmux*'
record() {
  rm -rf "$1"
  mkdir -p "$1"
  SK_SCREENS="$1" "$build/sk100_tests" --gtest_brief=1 --gtest_filter="$filter" >"$1.log" 2>&1 ||
    { tail -20 "$1.log"; echo "screen guard: the suite failed" >&2; exit 1; }
}
case $mode in
  record) record "$build/screens/base"; echo "recorded $(ls "$build/screens/base" | wc -l) tests" ;;
  compare)
    record "$build/screens/new"
    # The drive's free space is the host's and moves with everything else on the machine; the
    # memory report's unused stack measures the compiled code's own frames.
    for d in base new; do
      rm -rf "$build/screens/$d.masked"
      cp -r "$build/screens/$d" "$build/screens/$d.masked"
      find "$build/screens/$d.masked" -type f -exec sed -E -i 's/(Free +)[0-9]+( MB)/\1#\2/g; s/(Free +)[0-9]+( MB)/\1#\2/g; s/(Unused Stack Space Available\.+) *[0-9]+/\1 #/' {} +
      # How often an unchanged screen is caught while the program polls depends on the
      # machine's load: a frame repeated back to back counts once.
      for f in "$build/screens/$d.masked"/*; do
        awk 'BEGIN { RS = "--- frame\n"; ORS = "" } $0 != prev { print "--- frame\n" $0 } { prev = $0 }' \
          "$f" >"$f.once" && mv "$f.once" "$f"
      done
    done
    if diff -r "$build/screens/base.masked" "$build/screens/new.masked" >"$build/screens/diff.txt"; then
      echo "screens unchanged ($(ls "$build/screens/new" | wc -l) tests)"
    else
      head -60 "$build/screens/diff.txt"
      echo "screen guard: screens differ (full diff in $build/screens/diff.txt)" >&2
      exit 1
    fi ;;
  *) echo "usage: $0 record|compare [BUILD]" >&2; exit 2 ;;
esac
