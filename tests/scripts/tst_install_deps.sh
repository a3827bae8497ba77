#!/usr/bin/env bash
# Runs scripts/install-deps.sh against stand-ins of dpkg-query, apt-get, sudo
# and id that come first on PATH, so that a machine with none, some or all of
# the packages can be tried without touching the real one.
set -uo pipefail
script="$1/scripts/install-deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin"

# As the real one: the known packages on stdout, a complaint on stderr and
# exit status 1 for each it has never heard of.
cat >"$bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
rc=0
for a in "$@"; do
  case "$a" in -*) continue ;; esac
  if [ "$FAKE_INSTALLED" = all ] || grep -qx "$a" <<<"$FAKE_INSTALLED"; then
    echo "$a install ok installed"
  else
    echo "dpkg-query: no packages found matching $a" >&2
    rc=1
  fi
done
exit $rc
STUB
cat >"$bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$FAKE_LOG"
if [ "$1" = install ] && [ -n "${FAKE_APT_FAIL:-}" ]; then
  echo "E: Unable to locate package $FAKE_APT_FAIL" >&2
  exit 100
fi
exit 0
STUB
cat >"$bin/sudo" <<'STUB'
#!/usr/bin/env bash
echo "sudo $1" >>"$FAKE_LOG"
exec "$@"
STUB
cat >"$bin/id" <<'STUB'
#!/usr/bin/env bash
[ "$1" = -u ] && { echo "$FAKE_UID"; exit 0; }
exec /usr/bin/id "$@"
STUB
chmod +x "$bin"/*

# The packages the script asks for, read from its own list.
mapfile -t all < <(sed -n '/^packages=(/,/^)/p' "$script" | sed '1d;$d' | tr -s ' ' '\n' | sed '/^$/d')
[ ${#all[@]} -gt 10 ] || { echo "could not read the package list"; exit 1; }
installed_except() {
  local skip=" $* " p
  for p in "${all[@]}"; do [[ "$skip" == *" $p "* ]] || echo "$p"; done
}

failures=0
# run <case> <installed> <uid> <apt failure> <expected rc> <expected log lines> <expected stderr part>
run() {
  local name=$1 installed=$2 uid=$3 aptfail=$4 want_rc=$5 want_log=$6 want_err=$7
  : >"$work/log"
  FAKE_INSTALLED="$installed" FAKE_UID="$uid" FAKE_APT_FAIL="$aptfail" FAKE_LOG="$work/log" \
    KIVOTRA_POLICY_RC_D="$work/policy-rc.d" PATH="$bin:$PATH" \
    bash "$script" >"$work/out" 2>"$work/err"
  local rc=$? log
  log=$(cat "$work/log")
  if [ $rc -ne "$want_rc" ] || [ "$log" != "$want_log" ] || { [ -n "$want_err" ] && ! grep -qF -- "$want_err" "$work/err"; }; then
    echo "FAIL: $name: rc $rc (want $want_rc)"
    echo "  log:  ${log//$'\n'/ | }"
    echo "  want: ${want_log//$'\n'/ | }"
    echo "  stderr: $(cat "$work/err")"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
  [ ! -e "$work/policy-rc.d" ] || { echo "FAIL: $name: policy-rc.d left behind"; failures=$((failures + 1)); }
}

flags="-y -qq --no-install-recommends"
run "all present" all 0 "" 0 "" ""
run "some missing" "$(installed_except qt6-base-dev kannel)" 0 "" 0 \
  "apt-get update -qq
apt-get install $flags qt6-base-dev kannel" ""
run "none present" "" 0 "" 0 \
  "apt-get update -qq
apt-get install $flags ${all[*]}" ""
run "apt-get failing" "$(installed_except pxlib-dev)" 0 pxlib-dev 1 \
  "apt-get update -qq
apt-get install $flags pxlib-dev" "apt-get could not install: pxlib-dev"
run "not root" "$(installed_except libzip-dev)" 1000 "" 0 \
  "sudo apt-get
apt-get update -qq
sudo tee
sudo chmod
sudo apt-get
apt-get install $flags libzip-dev
sudo rm" ""
exit $((failures > 0))
