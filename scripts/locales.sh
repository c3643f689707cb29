#!/usr/bin/env bash
# Makes the locales that the character-set tests run basify under: an 8-bit one
# (en_US.ISO-8859-1). The C and C.UTF-8 locales come with the C library.
#
# Debian's `locales` package builds it with localedef; scripts/deps.sh installs the package
# when it is missing. As root it builds the locale; otherwise it uses sudo when there is
# one; otherwise it says what to run and ends with success, and the tests that need the
# locale skip, saying why.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

wanted=en_US.ISO-8859-1
make_locale=(localedef -i en_US -f ISO-8859-1 "$wanted")
has_locale() {
  locale -a 2>/dev/null | grep -qix "en_US.iso88591"
}
has_locale && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  install=$("$here/scripts/deps.sh" --print locales)
  echo "locales.sh: $wanted is missing; the tests that need it will skip. As root run:" >&2
  echo "  ${install:+$install && }${make_locale[*]}" >&2
  exit 0
fi

"$here/scripts/deps.sh" locales
echo "Making the locale $wanted"
"${as_root[@]}" "${make_locale[@]}"
