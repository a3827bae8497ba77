#!/usr/bin/env bash
# The Debian package as a shop's machine gets it: built by CPack from the
# built tree, unpacked into a temporary root, its layout and metadata
# checked, and the program run from that root as a user of its own.
# Arguments: the build folder and the program's version.
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() { # description, command...
  local what=$1
  shift
  if "$@" >"$work/check.log" 2>&1; then
    echo "PASS: $what"
  else
    echo "FAIL: $what"
    sed 's/^/    /' "$work/check.log"
    failures=$((failures + 1))
  fi
}

(cd "$build" && cpack -G DEB -B "$work/out") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb="$work/out/kivotra_${version}_amd64.deb"
check "the package is named kivotra_${version}_amd64.deb" test -f "$deb"
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"
root=$work/root

for file in usr/bin/kivotra usr/lib/kivotra/surem.so \
  usr/share/applications/org.kivotra.Kivotra.desktop \
  usr/share/icons/hicolor/scalable/apps/org.kivotra.Kivotra.svg \
  usr/share/icons/hicolor/48x48/apps/org.kivotra.Kivotra.png \
  usr/share/icons/hicolor/128x128/apps/org.kivotra.Kivotra.png \
  usr/share/metainfo/org.kivotra.Kivotra.metainfo.xml \
  usr/share/man/man1/kivotra.1.gz \
  usr/lib/systemd/user/kivotra-backup.service usr/lib/systemd/user/kivotra-backup.timer \
  usr/share/doc/kivotra/copyright usr/share/doc/kivotra/changelog.gz; do
  check "installs /$file" test -s "$root/$file"
done
check "the PNG icons have their sizes" bash -c "file '$root/usr/share/icons/hicolor/48x48/apps/org.kivotra.Kivotra.png' | grep -q '48 x 48' \
  && file '$root/usr/share/icons/hicolor/128x128/apps/org.kivotra.Kivotra.png' | grep -q '128 x 128'"
check "nothing outside /usr" bash -c "cd '$root' && [ \"\$(ls)\" = usr ]"

depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6core6 libqt6widgets6 libqt6sql6 libzip4 libsodium23 libcurl4 qt6-qpa-plugins libqt6sql6-sqlite fonts-nanum; do
  check "depends on $dep" grep -qE "(^|, )$dep( |,|$)" <<<"$depends"
done

check "lintian reports no errors" lintian --fail-on error "$deb"
check "appstreamcli accepts the metainfo" appstreamcli validate --no-net "$root/usr/share/metainfo/org.kivotra.Kivotra.metainfo.xml"
check "the desktop entry is valid" desktop-file-validate "$root/usr/share/applications/org.kivotra.Kivotra.desktop"
check "the desktop entry has the Korean title and the categories" bash -c \
  "grep -qx 'Name\\[ko\\]=포인트 관리' '$root/usr/share/applications/org.kivotra.Kivotra.desktop' \
   && grep -qx 'Categories=Office;Finance;' '$root/usr/share/applications/org.kivotra.Kivotra.desktop'"
check "the manual page reads without warnings" bash -c "LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z '$root/usr/share/man/man1/kivotra.1.gz' >/dev/null"
check "the timer is shipped, not enabled" bash -c "! ls '$root'/etc 2>/dev/null && ! grep -rqs systemctl '$work/control'"
# Removing the package must leave each shop's folder alone: the maintainer
# scripts do nothing but refresh the linker's cache.
check "the maintainer scripts touch no data" bash -c \
  "! cat '$work'/control/{preinst,postinst,prerm,postrm} 2>/dev/null | grep -vE '^(#!.*|set -e|if .*|then|fi|\\s*ldconfig|\\s*)\$'"

# The installed program, run from the root with a home of its own and none
# of the build's variables.
home=$work/home
mkdir -p "$home"
run() { env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"; }
check "the installed program answers --version" bash -c "[ \"\$(env -i PATH=/usr/bin:/bin HOME='$home' '$root/usr/bin/kivotra' --version)\" = 'kivotra (Kivotra) $version' ]"

# It starts offscreen and keeps the shop's folder where `make run` keeps it.
shop=$home/.local/share/Kivotra
mkdir -p "$shop"
printf '[TimeServer]\nHost=\n' >"$shop/Kivotra.ini"
run QT_QPA_PLATFORM=offscreen KIVOTRA_LOCK_DIR="$work" "$root/usr/bin/kivotra" >"$work/run.log" 2>&1 &
pid=$!
for _ in $(seq 200); do
  [ -s "$shop/Data/Kivotra.db" ] && grep -q "starting in" "$shop/Kivotra.log" 2>/dev/null && break
  sleep 0.1
done
sleep 1
check "the installed program starts and stays up" kill -0 "$pid"
check "its shop folder is the user's data folder" grep -q "starting in $shop\$" "$shop/Kivotra.log"
check "its store is in that folder" test -s "$shop/Data/Kivotra.db"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""

check "an installed command works on that shop" bash -c "env -i PATH=/usr/bin:/bin HOME='$home' '$root/usr/bin/kivotra' check | grep -q '$shop/Data/Kivotra.db'"

if [ "$failures" -ne 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "package test passed"
