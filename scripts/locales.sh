#!/usr/bin/env bash
# Makes the locales that the character-set tests run basify under and that the C library
# does not bring (C and C.UTF-8 come with it): an 8-bit one, en_US.ISO-8859-1, made by
# the localedef of Debian's `locales` package. scripts/deps.sh's set `locales` names them
# and does the work (as root, with sudo, or it prints the commands and stops); the tests
# that need a locale that is missing skip, saying why.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# What scripts/deps.sh says names the script the user ran, the first of those that run
# one another.
export BASIFY_SCRIPT=${BASIFY_SCRIPT:-$0}
exec "$here/scripts/deps.sh" locales
