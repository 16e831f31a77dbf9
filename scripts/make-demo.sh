#!/usr/bin/env bash
# Creates a demo file-area tree with two drives: DIR/C and DIR/D.
set -euo pipefail
dir=${1:?usage: make-demo.sh DIR}
# Absolute: the archives are built from inside a staging directory.
mkdir -p "$dir" && dir=$(cd "$dir" && pwd)
c="$dir/C"; d="$dir/D"
mkdir -p "$c/BBS/FILES/UPLOADS" "$c/BBS/FILES/UTILS" "$c/BBS/FILES/GAMES" "$c/BBS/FILES/DOORS" \
         "$c/BBS/HOLD" \
         "$d/CDROM/DOCS" "$d/CDROM/PICS" "$d/ARCHIVE"

crlf() { sed 's/$/\r/'; }
file() { # path size date
  head -c "$2" /dev/urandom > "$1"
  touch -d "$3" "$1"
}

# Utilities: a full list, one listed file missing, one file unlisted.
file "$c/BBS/FILES/UTILS/PKZ204G.EXE" 202574 "1993-02-01 12:00"
file "$c/BBS/FILES/UTILS/LIST90.ZIP" 98231 "1994-05-07 09:30"
file "$c/BBS/FILES/UTILS/QEDIT3.ZIP" 151204 "1995-11-23 18:10"
file "$c/BBS/FILES/UTILS/SCAN112.ZIP" 401120 "2003-05-07 08:00"
file "$c/BBS/FILES/UTILS/NEWTOOL.ZIP" 12345 "2005-12-31 23:59"
crlf > "$c/BBS/FILES/UTILS/FILES.BBS" <<'L'
 =================== Utilities for the discerning sysop ====================
PKZ204G.EXE  [12] The archiver everybody needs, version 2.04g
LIST90.ZIP   [07] File viewer with search and hex display
QEDIT3.ZIP   [03] Fast programmer's editor, shareware
             (registration brings the printed manual)
SCAN112.ZIP  [21] Virus scanner, signatures of May 2003
GONE.ZIP     [00] This file was listed but is not on the disk
 --- end of list ---
L

# Games: short list.
for n in DOOM TETRIS CHESS; do file "$c/BBS/FILES/GAMES/$n.ZIP" $((RANDOM * 7)) "1994-0$((RANDOM % 9 + 1))-1$((RANDOM % 9)) 10:00"; done
crlf > "$c/BBS/FILES/GAMES/FILES.BBS" <<'L'
DOOM.ZIP     [45] Shareware episode of the famous shooter
TETRIS.ZIP   [09] Falling blocks, colour VGA
CHESS.ZIP    [02] Chess engine with opening book
L

# Uploads: a main list and a private-uploads list waiting to be processed.
file "$c/BBS/FILES/UPLOADS/WELCOME.TXT" 2048 "1994-07-01 08:00"
file "$c/BBS/FILES/UPLOADS/NEWGAME.ZIP" 55000 "1994-07-03 22:15"
file "$c/BBS/FILES/UPLOADS/SECRET.ARJ" 71000 "1994-07-04 01:20"
crlf > "$c/BBS/FILES/UPLOADS/FILES.BBS" <<'L'
WELCOME.TXT  [01] Read me first: rules of the upload area
L
crlf > "$c/BBS/FILES/UPLOADS/PFILES.BBS" <<'L'
NEWGAME.ZIP  [00] Uploaded by Kim, not yet checked
SECRET.ARJ   [00] Private upload for the sysop
L

# Doors: uploads that carry their own description (FILE_ID.DIZ, CP437 bytes and all); one is
# listed, three are not, so O in the area menu appends them with their archives' texts.
doors="$c/BBS/FILES/DOORS"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
door() { # archive date format description-file [diz lines...]
  local name=$1 date=$2 format=$3 member=$4; shift 4
  rm -rf "$stage"/*
  head -c $((RANDOM * 3 + 4000)) /dev/urandom > "$stage/${name%%.*}.EXE"
  [ "$member" = - ] || printf '%b\r\n' "$@" > "$stage/$member"
  (cd "$stage" && bsdtar $format -cf "$doors/$name" -- *)
  touch -d "$date" "$doors/$name"
}
door LORD406.ZIP "1995-03-11 21:00" "--format zip" FILE_ID.DIZ \
  "Legend of the Red Dragon 4.06" "The classic fantasy door game for your board"
door BRE097.ZIP "1996-02-02 20:15" "--format zip" FILE_ID.DIZ \
  "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbb" \
  "\xba  Barren Realms Elite  \xba" \
  "\xc8\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbc" \
  "Inter-BBS strategy door, v0.97" "" ""
door TW2002.TGZ "1997-08-30 18:45" "-z" file_id.diz \
  "TradeWars 2002 v3.13  " "Space trading door, registered to Sorrelwick BBS"
door USURP.ZIP "1998-01-05 12:00" "--format zip" -
crlf > "$doors/FILES.BBS" <<'L'
LORD406.ZIP  [31] Legend of the Red Dragon 4.06
                  The classic fantasy door game for your board
L

# CD-ROM areas on drive D:.
for i in $(seq 1 30); do file "$d/CDROM/DOCS/DOC$i.TXT" $((i * 1000)) "1996-01-$(printf %02d $(( (i % 28) + 1 ))) 12:00"; done
{ echo " Documents from the Sorrelwick CD, volume 1"; echo ""
  for i in $(seq 1 30); do printf '%-12s [%02d] Document number %d of the collection\n' "DOC$i.TXT" $((i % 17)) "$i"; done; } | crlf > "$d/CDROM/DOCS/FILES.BBS"
file "$d/CDROM/PICS/SUNSET.GIF" 88000 "1995-06-21 19:00"
crlf > "$d/CDROM/PICS/FILES.BBS" <<'L'
SUNSET.GIF   [05] Sunset over the harbour, 640x480x256
L

cat <<'L' | crlf > "$c/BBS/SK100.CNF"
' Sorrelwick.BBS demo configuration
ORPHANCOMMENT: Uploaded file, description to follow
TRACKDRIVE: C
F1DIR: C:\BBS\HOLD
PRVTFILES: YES
EDITMODE: INSERT
RECORDLEN: 256
F2 KEY: List archive contents, unzip -l, F, Y, N
F3 KEY: Show file type, file, F, Y, N
F4 KEY: Directory listing, ls -l, N, Y, N
@F1 KEY: Disk usage of the area, du -sh ., N, Y, N
C:\BBS\FILES\UPLOADS
C:\BBS\FILES\UTILS
C:\BBS\FILES\GAMES
C:\BBS\FILES\DOORS
C:\BBS\HOLD
D:\CDROM\DOCS
D:\CDROM\PICS
D:\ARCHIVE
L
echo "Demo tree created in $dir"
