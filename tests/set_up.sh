#!/usr/bin/env bash
# What `make test` needs beyond the compiler and CMake that build the program, installed where it
# is missing: GoogleTest, nlohmann-json (reads the JSON answers back), Python (the end-to-end
# tests), Dask's distributed (runs the answers over a cluster), rsvg-convert (renders the charts)
# and the locales the tests run under. It installs with
# apt-get when it runs as root or with a sudo that asks no password, saying what it installs;
# elsewhere it stops, naming the packages to install. Nothing is done when nothing is missing.
#
# usage: tests/set_up.sh [--dry-run]
#   --dry-run  say what would be installed and how, and change nothing
# STOCKMARKET_TREAT_AS_MISSING: packages to treat as missing, to try the set-up on a machine
#   that has them (with --dry-run, or with an apt-get of one's own first on PATH)
set -euo pipefail

dry_run=no
if [ "${1-}" = --dry-run ]; then dry_run=yes; fi

# The locales the suite runs under; C.UTF-8 draws the plots in braille.
test_locales=(C.UTF-8)

has_locale() {
  # `locale -a` writes C.UTF-8 as C.utf8.
  local wanted
  wanted=$(printf '%s' "$1" | tr 'A-Z' 'a-z' | sed 's/utf-\?8$/utf8/')
  locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-\?8$/utf8/' | grep -qx -- "$wanted"
}

# The Debian packages of what is missing now, one a line.
missing_packages() {
  command -v python3 >/dev/null 2>&1 || echo python3
  [ -f /usr/include/gtest/gtest.h ] || echo libgtest-dev
  [ -f /usr/include/nlohmann/json.hpp ] || echo nlohmann-json3-dev
  # Where Debian's python3 finds it, whichever python3 comes first on PATH.
  [ -f /usr/lib/python3/dist-packages/distributed/__init__.py ] || echo python3-distributed
  command -v rsvg-convert >/dev/null 2>&1 || echo librsvg2-bin
  local name
  for name in "${test_locales[@]}"; do
    if ! has_locale "$name"; then
      command -v localedef >/dev/null 2>&1 && [ -d /usr/share/i18n/locales ] || echo locales
      break
    fi
  done
}

missing=()
while IFS= read -r package; do missing+=("$package"); done < <(missing_packages)
for package in ${STOCKMARKET_TREAT_AS_MISSING-}; do
  [[ " ${missing[*]-} " == *" $package "* ]] || missing+=("$package")
done
locales_missing=()
for name in "${test_locales[@]}"; do
  has_locale "$name" || locales_missing+=("$name")
done
if [ ${#missing[@]} -eq 0 ] && [ ${#locales_missing[@]} -eq 0 ]; then exit 0; fi

# How to become root: as root already, else through a sudo that asks no password.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true >/dev/null 2>&1; then
    as_root=(sudo -n)
  else
    as_root=(cannot)
  fi
fi
if [ "${as_root[*]-}" = cannot ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "The tests need what this machine lacks, and it cannot be installed from here (no root," \
       "no sudo without a password, or no apt-get):" >&2
  [ ${#missing[@]} -eq 0 ] || echo "  apt-get install ${missing[*]}" >&2
  for name in "${locales_missing[@]}"; do
    echo "  localedef -i ${name%%.*} -f UTF-8 $name" >&2
  done
  exit 1
fi

run() {
  if [ "$dry_run" = yes ]; then
    echo "  would run: $*"
  else
    "$@"
  fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing for the tests: ${missing[*]}"
  run "${as_root[@]}" apt-get update
  run "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y \
    --no-install-recommends "${missing[@]}"
fi
for name in "${locales_missing[@]}"; do
  echo "Generating the locale $name for the tests"
  # -c: C.UTF-8 and its kin have definitions that warn about what a test never looks at.
  run "${as_root[@]}" localedef -c -i "${name%%.*}" -f UTF-8 "$name" || true
done

if [ "$dry_run" = yes ]; then exit 0; fi
left=()
while IFS= read -r package; do left+=("$package"); done < <(missing_packages)
for name in "${test_locales[@]}"; do has_locale "$name" || left+=("locale $name"); done
if [ ${#left[@]} -gt 0 ]; then
  echo "The tests still lack, after the install: ${left[*]}" >&2
  exit 1
fi
