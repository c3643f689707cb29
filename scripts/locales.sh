#!/usr/bin/env bash
# Makes the locales that the character-set tests run basify under: an 8-bit one
# (en_US.ISO-8859-1). The C and C.UTF-8 locales come with the C library.
#
# Debian's `locales` package builds it with localedef. As root it installs and builds what
# is missing; otherwise it uses sudo when there is one; otherwise it says what to run and
# ends with success, and the tests that need the locale skip, saying why.
set -euo pipefail

wanted=en_US.ISO-8859-1
has_locale() {
  locale -a 2>/dev/null | grep -qix "en_US.iso88591"
}
has_locale && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "locales.sh: $wanted is missing; the tests that need it will skip. As root run:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends locales && localedef -i en_US -f ISO-8859-1 $wanted" >&2
  exit 0
fi

if ! command -v localedef >/dev/null 2>&1 || [ ! -d /usr/share/i18n/locales ]; then
  echo "Installing: locales"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends locales
fi
echo "Making the locale $wanted"
"${as_root[@]}" localedef -i en_US -f ISO-8859-1 "$wanted"
