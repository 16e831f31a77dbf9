#!/usr/bin/env bash
# Makes the README's pictures of the main screens again: the real program in a real terminal
# (tmux, 80 x 25, TERM=tmux-256color) on a fresh demo tree, captured with its colours and
# turned into SVG by scripts/ansi2svg.py. Run it after a screen has changed.
#
#   scripts/screenshots.sh [SK100_BINARY [OUTPUT_DIR]]    (default: build/sk100, doc/)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath -m "${1:-$top/build/sk100}")
out=$(realpath -m "${2:-$top/doc}")

die() { echo "screenshots.sh: $*" >&2; exit 1; }
[ -x "$bin" ] || die "no program at $bin (build it: cmake --build build --target sk100)"
command -v tmux >/dev/null || die "tmux is not installed"
command -v python3 >/dev/null || die "python3 is not installed"
infocmp tmux-256color >/dev/null 2>&1 || die "the terminal type tmux-256color is not installed"
mkdir -p "$out"

# tmux must read and report UTF-8, and must not take this for a nested session.
export LC_ALL=C.UTF-8
unset TMUX

tmp=$(mktemp -d)
sock="$tmp/tmux.sock"
cleanup() {
  tmux -S "$sock" kill-server 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

"$top/scripts/make-demo.sh" "$tmp/demo" >/dev/null
demo="$tmp/demo"
cat >"$tmp/tmux.conf" <<'EOF'
set -s escape-time 0
set -g default-terminal tmux-256color
set -g status off
set -g remain-on-exit on
EOF
cmd=$(printf 'cd %q && exec env SKESCDELAY=10 SKDRIVES=%q %q' \
  "$demo/C/BBS" "C=$demo/C;D=$demo/D" "$bin")
tmux -S "$sock" -f "$tmp/tmux.conf" new-session -d -s shots -x 80 -y 25 "$cmd"

colours() { tmux -S "$sock" capture-pane -p -e -N -t shots; }
plain() { tmux -S "$sock" capture-pane -p -N -t shots; }

# Waits until the screen shows the text and has stopped changing.
wait_for() {
  local text=$1 prev="" now
  for _ in $(seq 1 250); do
    now=$(colours)
    if [[ $now == "$prev" && $(plain) == *"$text"* ]]; then return 0; fi
    prev=$now
    sleep 0.04
  done
  plain >&2
  die "the screen above never showed: $text"
}

# Sends one key, waits for the screen to change, then for the text. The program drops keys
# typed ahead, so a key goes only to a program that is waiting for it.
key() {
  local before
  before=$(colours)
  tmux -S "$sock" send-keys -t shots "$1"
  for _ in $(seq 1 250); do
    [[ $(colours) != "$before" ]] && break
    sleep 0.02
  done
  wait_for "$2"
}

shot() {
  colours | python3 "$top/scripts/ansi2svg.py" --title "$2" >"$out/$1.svg"
  echo "wrote $out/$1.svg"
}

# The area menu as it starts; UPLOADS holds private uploads (light cyan, Prvt in the bar).
wait_for 'C:\BBS\FILES\UPLOADS'
wait_for 'Prvt'
shot areamenu 'sk100: the area menu'

# UTILS in the browser: a missing file is reported first, then three entries are tagged.
key Down 'C:\BBS\FILES\UTILS'
key Enter 'that are not in the Directory'
key Space 'UserOpts'
key Down 'PKZ204G.EXE'
key Space '  1/'
key Space '  2/'
key Down 'registration'
key Down 'SCAN112.ZIP'
key Space '  3/'
shot browser 'sk100: the browser with three tagged entries'

# Alt-D takes the three lines out of the list and leaves their files; the list is saved,
# and O then finds those files and the one the demo never listed.
key M-d 'File Description(s).'
key y '  0/'
key Escape 'OrphanSearch'
key o 'Unlisted File(s) found'
shot unlisted 'sk100: unlisted files found in an area'

key Escape 'OrphanSearch'
key Escape 'Sorrelwick.BBS'
