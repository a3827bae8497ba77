#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is
# missing. With "fuzz", also the clang toolchain of the fuzz targets.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-serialport-dev
  qt6-5compat-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  libzip-dev libsqlite3-dev sqlite3 libjpeg62-turbo-dev pxlib-dev libxlsxwriter-dev libsodium-dev
  libbenchmark-dev fonts-nanum poppler-utils qt6-translations-l10n
  libreoffice-calc libreoffice-writer
  zip unzip clang-format
  libcurl4-openssl-dev kannel kannel-extras
  postgresql postgresql-client libpq-dev libqt6sql6-psql
  dpkg-dev file librsvg2-bin lintian appstream desktop-file-utils man-db
)
if [ "${1:-}" = fuzz ]; then packages+=(clang libclang-rt-14-dev); fi

# One query for all of them: a second `make run` should not wait on dpkg.
# dpkg-query exits 1 when it has never heard of one of the packages, which is
# the normal state of a fresh machine; what it printed is still the answer.
installed=$({ dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true; } \
  | awk '$NF == "installed" && $(NF-1) == "ok" {print $1}')
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
if ! $sudo apt-get update -qq; then
  echo "install-deps: apt-get update failed" >&2
  exit 1
fi
# Packages of servers (PostgreSQL, Kannel) start their daemon when installed;
# on a machine without an init system that start fails and would fail the
# install. The tests start servers of their own, so the packages' daemons are
# kept from starting during the install (the standard policy-rc.d hook of
# invoke-rc.d), unless the machine has a policy of its own.
policy=${KIVOTRA_POLICY_RC_D:-/usr/sbin/policy-rc.d}
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee "$policy" >/dev/null
  $sudo chmod 755 "$policy"
  trap '$sudo rm -f "$policy"' EXIT
fi
if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "install-deps: apt-get could not install: ${missing[*]}" >&2
  exit 1
fi
