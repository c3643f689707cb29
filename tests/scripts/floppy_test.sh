#!/usr/bin/env bash
# The README's way to a floppy disk, as a user types it: a listing converted by basify,
# copied with mtools onto a new 1.44 MB DOS disk image under its 8.3 name, listed there,
# and copied back byte for byte. Status 77 (skipped) where mtools is not installed.
#
# Usage: floppy_test.sh BASIFY
set -uo pipefail
basify=$(realpath "$1")
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
if ! command -v mformat >/dev/null 2>&1; then
  echo "mtools is not installed (scripts/deps.sh test installs it)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
export MTOOLSRC=/dev/null # no settings of this machine's user
"$basify" "$examples/welcome.txt" notes.bas || exit 1
mformat -C -f 1440 -v NOTES -i floppy.img :: || exit 1
mcopy -i floppy.img notes.bas ::NOTES.BAS || exit 1
listing=$(mdir -i floppy.img ::) || exit 1
echo "$listing"
grep -qE '^NOTES +BAS +[0-9]+ ' <<<"$listing" || {
  echo "FAILED: the disk does not list NOTES.BAS"
  exit 1
}
[ "$(stat -c %s floppy.img)" -eq 1474560 ] || {
  echo "FAILED: the image is not 1.44 MB"
  exit 1
}
mcopy -i floppy.img ::NOTES.BAS back.bas || exit 1
cmp notes.bas back.bas && cmp back.bas "$examples/welcome.bas" || {
  echo "FAILED: the listing that came back from the disk is not the one basify wrote"
  exit 1
}
echo "ok: the listing went onto a DOS disk image and came back byte for byte"
