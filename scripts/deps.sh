#!/usr/bin/env bash
# Installs what one or more sets need, the part of it that is missing:
#
#   scripts/deps.sh run       what building and running basify needs (scripts/run.sh)
#   scripts/deps.sh test      that and what the tests, fuzzing, static checks, benchmarks and
#                             the package check need (scripts/test.sh, CI)
#   scripts/deps.sh windows   what the Windows build and its tests under Wine need
#                             (scripts/test-windows.sh)
#   scripts/deps.sh locales   Debian's `locales`, and the 8-bit locale of the character-set
#                             tests made with its localedef (scripts/locales.sh)
#   scripts/deps.sh arm       what the arm64 and armhf builds, their tests under qemu-user
#                             and their packages need (scripts/test-arm.sh); it makes dpkg
#                             know the architectures arm64 and armhf (dpkg --add-architecture)
#
# Several sets may be named at once; scripts/test.sh names every set it needs, so that an
# ordinary user learns all that is missing at once. As root it runs apt-get (and
# localedef); otherwise it uses sudo when there is one; otherwise, or when sudo fails, it
# prints the commands it would run as one block to paste into a root shell, and stops
# with status 1. With --print first it installs nothing and prints only those commands,
# on one line (nothing when nothing is missing), for a script that adds a step of its own.
# While another apt or dpkg holds the package lock, it waits for it, saying so. What it
# says is labelled with the script the user ran (scripts/test.sh, say), not deps.sh.
#
# A set may also name programs from npm (<set>_npm_packages, each name@version): once its
# Debian packages are there and one of them is missing, npm installs exactly what
# scripts/npm/package-lock.json holds (`npm ci`: every package at its version, checked
# against its hash) into build-qbjc/ of the repository (BASIFY_NPM_FOLDER elsewhere),
# never globally, as the user who runs the script, with no package's install scripts
# run. --print leaves them out: they need no root. A program added to a set goes into
# scripts/npm/package.json too; `npm install --package-lock-only` there renews the lock.
set -euo pipefail
# shellcheck source=scripts/package-lock.sh
source "$(dirname "$0")/package-lock.sh"
here=$(cd "$(dirname "$0")/.." && pwd)
npm_folder=${BASIFY_NPM_FOLDER:-$here/build-qbjc}
npm_manifest=$here/scripts/npm

# Each set is an array named <set>_packages; adding a package, or a set, is one line here.
# A set whose packages come from other architectures names them in <set>_architectures.

# Building and running: a C++20 compiler, CMake and Ninja.
run_packages=(build-essential cmake ninja-build)

# Everything else scripts/test.sh runs, after the run set.
test_packages=("${run_packages[@]}"
  # the unit and end-to-end tests, the benchmarks
  pkg-config googletest libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev
  # fuzzing (clang's libFuzzer and sanitizer run times)
  clang libclang-rt-14-dev
  # static checks
  clang-format clang-tidy cppcheck valgrind
  # the Debian package: building it, lintian, its manual page, its bash completion
  dpkg-dev file lintian man-db bash-completion
  # a BASIC interpreter of the line-numbered family, which runs the gwbasic listings
  python3-pcbasic
  # DOS disk images, to carry a listing to an old machine on a floppy disk
  mtools
  # Node.js and npm, which install and run the QBasic compiler below (a Node.js that
  # brings its own npm, as NodeSource's does, provides npm: Debian's would conflict)
  nodejs npm
  # the home computers' own BASICs, which run the bbc and spectrum listings under an X
  # server of each test's own, keys typed by xdotool, the screen grabbed by ImageMagick;
  # the Spectrum's tools that read and make its tapes
  brandy fuse-emulator-sdl opense-basic fuse-emulator-utils zmakebas
  xvfb xdotool imagemagick
)
# The QBasic compiler that runs the qbasic listings, pinned.
test_npm_packages=(qbjc@0.1.2)

# The Windows build: the MinGW-w64 cross compilers (the -posix ones, whose C++ library has
# the threads GoogleTest needs), Wine, GoogleTest's sources (built with the cross
# compiler), libvterm for the end-to-end tests that read Wine's console, and clang-tidy
# for the static checks of the Windows sources. Measured on fresh Debian 12 systems
# (debootstrap) that have the test set already: 29 to 30 packages more, 178 MB to fetch,
# 1,134 MB installed, most of it Wine and the cross compilers (the test set's X, SDL and
# image packages bring many of the libraries Wine uses).
windows_packages=(cmake ninja-build pkg-config g++ g++-mingw-w64-x86-64-posix wine wine64
  googletest libgtest-dev libgmock-dev libvterm-dev clang-tidy)

# localedef, and the locales it makes that the C library does not bring (C and C.UTF-8
# come with it), named as language_TERRITORY.CHARMAP.
locales_packages=(locales)
locales_made=(en_US.ISO-8859-1)

# The ARM builds: Debian's cross compilers, qemu-user, GoogleTest's sources (built with
# the cross compilers), and from each ARM architecture, as Debian's multiarch packages,
# libvterm for the unit tests that read a painted screen and the C library, libgcc and
# the C++ library that dpkg-shlibdeps reads the packages' dependencies from. The
# end-to-end tests are native (libvterm, GoogleTest) and start the ARM basify under
# qemu; the package check needs what the native one does. Measured on a fresh Debian 12
# that has the other sets already: 58 packages more, 123 MB to fetch and 531 MB
# installed, most of it the two cross compilers and qemu-user.
arm_architectures=(arm64 armhf)
arm_packages=(cmake ninja-build pkg-config g++ g++-aarch64-linux-gnu g++-arm-linux-gnueabihf
  qemu-user googletest libgtest-dev libgmock-dev libvterm-dev
  libvterm-dev:arm64 libc6:arm64 libgcc-s1:arm64 libvterm-dev:armhf libc6:armhf libgcc-s1:armhf
  libstdc++6:arm64 libstdc++6:armhf
  dpkg-dev file lintian man-db)

usage() {
  echo "usage: scripts/deps.sh [--print] SET... (sets: run test windows locales arm" \
    "and any other <set>_packages above)" >&2
  exit 2
}

print_only=false
if [ $# -gt 0 ] && [ "$1" = --print ]; then
  print_only=true
  shift
fi
[ $# -ge 1 ] || usage
for set in "$@"; do
  [[ $set =~ ^[a-z0-9_]+$ ]] && declare -p "${set}_packages" >/dev/null 2>&1 || usage
done

# Every name that an installed package provides, one a line.
provided_names() {
  dpkg-query -W -f='${db:Status-Abbrev}${Provides}\n' 2>/dev/null | sed -n 's/^ii *//p' |
    tr ',' '\n' | sed 's/^ *//; s/ .*//'
}

# A package is there when it is installed, or when an installed package provides it.
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" ||
    grep -qxF "$1" <<<"$provided"
}

# The npm packages of the sets named that the npm folder lacks, as name@version.
npm_missing() {
  local set entry
  for set in "$@"; do
    declare -p "${set}_npm_packages" >/dev/null 2>&1 || continue
    declare -n set_npm="${set}_npm_packages"
    for entry in "${set_npm[@]}"; do
      grep -qF "\"version\": \"${entry##*@}\"" \
        "$npm_folder/node_modules/${entry%@*}/package.json" 2>/dev/null || echo "$entry"
    done
    unset -n set_npm
  done
}

# Installs the locked npm packages into the npm folder when one that the sets name is
# missing there, as the user who runs the script.
install_npm_packages() {
  local wanted
  mapfile -t wanted < <(npm_missing "$@")
  [ ${#wanted[@]} -eq 0 ] && return 0
  if ! command -v npm >/dev/null 2>&1; then
    echo "$BASIFY_SCRIPT: no npm here to install ${wanted[*]} into $npm_folder" >&2
    return 1
  fi
  mkdir -p "$npm_folder"
  cp "$npm_manifest/package.json" "$npm_manifest/package-lock.json" "$npm_folder/"
  local command=(npm ci --prefix "$npm_folder" --no-audit --no-fund --ignore-scripts)
  echo "Running: ${command[*]}"
  if ! "${command[@]}"; then
    echo "$BASIFY_SCRIPT: npm could not install ${wanted[*]} into $npm_folder" >&2
    return 1
  fi
  mapfile -t wanted < <(npm_missing "$@")
  if [ ${#wanted[@]} -gt 0 ]; then
    echo "scripts/deps.sh: $npm_manifest/package-lock.json does not hold ${wanted[*]}" >&2
    return 1
  fi
}

# A locale's name as `locale -a` lists it: the charmap in lower case, without - or _.
listed_name() {
  local charmap=${1#*.}
  charmap=${charmap//[-_]/}
  echo "${1%%.*}.${charmap,,}"
}

locale_made() {
  locale -a 2>/dev/null | grep -qixF "$(listed_name "$1")"
}

if ! command -v dpkg-query >/dev/null 2>&1; then
  $print_only && exit 0
  all=()
  for set in "$@"; do
    declare -n set_list="${set}_packages"
    all+=("${set_list[@]}")
    unset -n set_list
  done
  echo "$BASIFY_SCRIPT: no dpkg here, so nothing is installed; make sure you have what" \
    "these Debian packages hold: ${all[*]}" >&2
  command -v npm >/dev/null 2>&1 || exit 0
  install_npm_packages "$@"
  exit
fi
provided=$(provided_names)

foreign_known() {
  dpkg --print-foreign-architectures 2>/dev/null | grep -qxF "$1"
}

# What is missing, set by set: the architectures dpkg does not know yet, each package
# once, under the first set that names it, in the order the sets name them; then the
# locales still to make.
declare -A seen=()
architectures_to_add=()
missing=()        # every missing package
missing_by_set=() # one line each: "set: what of it is missing"
locales_to_make=()
for set in "$@"; do
  new_architectures=()
  if declare -p "${set}_architectures" >/dev/null 2>&1; then
    declare -n set_architectures="${set}_architectures"
    for a in "${set_architectures[@]}"; do
      [ -n "${seen[:$a]:-}" ] && continue
      seen[:$a]=1
      foreign_known "$a" || new_architectures+=("$a")
    done
    unset -n set_architectures
  fi
  architectures_to_add+=("${new_architectures[@]}")
  declare -n set_list="${set}_packages"
  lacking=()
  for p in "${set_list[@]}"; do
    [ -n "${seen[$p]:-}" ] && continue
    seen[$p]=1
    installed "$p" || lacking+=("$p")
  done
  unset -n set_list
  missing+=("${lacking[@]}")
  what=""
  [ ${#lacking[@]} -eq 0 ] || what="${#lacking[@]} package$([ ${#lacking[@]} -eq 1 ] || echo s)"
  if [ "$set" = locales ] && [ ${#locales_to_make[@]} -eq 0 ]; then
    for l in "${locales_made[@]}"; do
      if ! locale_made "$l"; then
        locales_to_make+=("$l")
        what+="${what:+ and }the locale $l"
      fi
    done
  fi
  if [ ${#new_architectures[@]} -gt 0 ]; then
    what+="${what:+ and }the architecture$([ ${#new_architectures[@]} -eq 1 ] || echo s)"
    what+=" ${new_architectures[*]}"
  fi
  [ -z "$what" ] || missing_by_set+=("$set: $what")
done
if [ ${#missing[@]} -eq 0 ] && [ ${#locales_to_make[@]} -eq 0 ]; then
  $print_only && exit 0
  install_npm_packages "$@"
  exit
fi

# The commands, one a line: each an array's words joined by spaces. An architecture is
# added before the update, which then fetches its package lists.
commands=()
for a in "${architectures_to_add[@]}"; do
  commands+=("dpkg --add-architecture $a")
done
if [ ${#missing[@]} -gt 0 ]; then
  commands+=("apt-get update"
    "apt-get $apt_lock_option install -y --no-install-recommends ${missing[*]}")
fi
for l in "${locales_to_make[@]}"; do
  commands+=("localedef -i ${l%%.*} -f ${l#*.} $l")
done

joined() {
  local line out=""
  for line in "${commands[@]}"; do
    out+="${out:+ && }$line"
  done
  echo "$out"
}

# The block to paste into a root shell: one command after another joined by &&, the
# long install line folded at the package names with a backslash.
print_block() {
  local i line word width
  for i in "${!commands[@]}"; do
    line=${commands[$i]}
    [ "$i" -lt $((${#commands[@]} - 1)) ] && line+=" &&"
    width=0
    for word in $line; do
      if [ $width -gt 0 ] && [ $((width + 1 + ${#word})) -gt 76 ]; then
        printf ' \\\n   '
        width=3
      fi
      [ $width -gt 0 ] && printf ' ' && width=$((width + 1))
      printf '%s' "$word"
      width=$((width + ${#word}))
    done
    printf '\n'
  done
}

stop_with_block() {
  {
    echo "$BASIFY_SCRIPT: this machine lacks what these sets need:"
    printf '  %s\n' "${missing_by_set[@]}"
    echo "As root (for example after \`su -\`), run this block, all of it at once:"
    echo
    print_block
    echo
    echo "Then run $BASIFY_SCRIPT again."
  } >&2
  exit 1
}

if $print_only; then
  joined
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  stop_with_block
fi

# No question may wait for an answer when nobody is there to give one (CI has no input);
# sudo would drop the variable, so env sets it on the far side.
for line in "${commands[@]}"; do
  echo "Running: ${as_root[*]}${as_root[*]:+ }$line"
  read -ra words <<<"$line"
  if ! with_package_lock "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive "${words[@]}"; then
    [ ${#as_root[@]} -eq 0 ] && exit 1
    stop_with_block
  fi
done
install_npm_packages "$@"
