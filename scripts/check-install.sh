#!/usr/bin/env bash
# Checks installing vrx: `cmake --install` into a temporary prefix puts every file in its
# place (vrx-cli, without wx, manual pages, copyright, changelog, completion) and the desktop
# entry validates; the Debian package builds with its dependencies computed, lintian finds no
# error or warning, its programs are hardened and stripped, and unpacked into a temporary root
# they run. Only where no vrx package is on the machine and no package manager is busy is it
# also installed with apt-get: the installed vrx-cli answers, the installed program starts under
# Xvfb (a screenshot is kept), and `apt-get remove` leaves nothing behind.
#   scripts/check-install.sh [BUILD_DIR]      (BUILD_DIR: a configured and built tree)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check-install: $*" >&2; exit 1; }

echo "== install into a temporary prefix"
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
for f in share/metainfo/org.example.vrx.metainfo.xml bin/vrx bin/vrx-cli share/man/man1/vrx-cli.1.gz share/man/man1/vrx.1.gz share/applications/vrx.desktop \
         share/doc/vrx/copyright share/doc/vrx/changelog.Debian.gz share/bash-completion/completions/vrx-cli \
         lib/udev/rules.d/70-vrx-logger.rules \
         share/icons/hicolor/16x16/apps/vrx.png share/icons/hicolor/32x32/apps/vrx.png \
         share/icons/hicolor/48x48/apps/vrx.png share/icons/hicolor/256x256/apps/vrx.png \
         share/icons/hicolor/scalable/apps/vrx.svg share/mime/packages/vrx.xml \
         share/vrx/manual/index.en.html share/vrx/manual/index.de.html share/vrx/manual/manual.css \
         share/locale/en/LC_MESSAGES/vrx.mo; do
  [ -s "$tmp/prefix/$f" ] || fail "missing $f"
done
[ -x "$tmp/prefix/bin/vrx" ] || fail "bin/vrx is not executable"
[ -x "$tmp/prefix/bin/vrx-cli" ] || fail "bin/vrx-cli is not executable"
needed=$(readelf -d "$tmp/prefix/bin/vrx-cli") || fail "cannot read bin/vrx-cli"
case "$needed" in *libwx*) fail "vrx-cli links wx" ;; esac
"$tmp/prefix/bin/vrx-cli" download --help >/dev/null || fail "vrx-cli --help failed"
manpage=$(zcat "$tmp/prefix/share/man/man1/vrx-cli.1.gz") || fail "manual page unreadable"
grep -q '^\.SH EXIT STATUS' <<<"$manpage" || fail "manual page lacks the exit status"
for page in vrx vrx-cli; do
  warnings=$(man --warnings -l "$tmp/prefix/share/man/man1/$page.1.gz" 2>&1 >/dev/null) || fail "man cannot show $page(1)"
  [ -z "$warnings" ] || fail "$page(1): $warnings"
done
bash -n "$tmp/prefix/share/bash-completion/completions/vrx-cli" || fail "the bash completion does not parse"
help=$("$tmp/prefix/bin/vrx" --help) || fail "vrx --help failed"
grep -q '^Usage: vrx' <<<"$help" || fail "vrx --help prints no usage"
desktop-file-validate "$tmp/prefix/share/applications/vrx.desktop" || fail "desktop entry does not validate"
grep -q 'TAG+="uaccess"' "$tmp/prefix/lib/udev/rules.d/70-vrx-logger.rules" || fail "udev rule lacks uaccess"
grep -q '^Exec=vrx %f$' "$tmp/prefix/share/applications/vrx.desktop" || fail "desktop entry does not pass the file"
# A file manager knows a work file by its name, and by its first line when the name says nothing.
update-mime-database "$tmp/prefix/share/mime" >/dev/null 2>&1 || fail "the work-file type does not build a MIME database"
printf '430000\r\n0\r\n' >"$tmp/arbeit.kdl"
printf '430000\r\n0\r\n' >"$tmp/ohne-endung"
for f in "$tmp/arbeit.kdl" "$tmp/ohne-endung"; do
  type=$(XDG_DATA_DIRS="$tmp/prefix/share:/usr/share" xdg-mime query filetype "$f" 2>/dev/null || true)
  [ "$type" = "application/x-vrx-workfile" ] || fail "$(basename "$f") is of type '$type', not a vrx work file"
done

echo "== Debian package"
(cd "$build" && cpack -G DEB >/dev/null) || fail "cpack failed"
# Lists are captured before they are searched: under pipefail a reader that stops early
# (grep -q, head) can kill the writer with SIGPIPE and fail the check by timing alone.
debs=$(ls -t "$build"/vrx_*.deb 2>/dev/null || true)
deb=${debs%%$'\n'*}
[ -n "$deb" ] || fail "no package built"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
case "$depends" in *libwx_gtk3u_core*|*libwxgtk3.2*) ;; *) fail "dependencies were not computed" ;; esac
case "$depends" in *libusb-0.1*) ;; *) fail "libusb dependency missing" ;; esac
contents=$(dpkg-deb -c "$deb") || fail "cannot list the package"
grep -qF './usr/lib/udev/rules.d/70-vrx-logger.rules' <<<"$contents" || fail "rule not in package"
grep -qF './usr/bin/vrx-cli' <<<"$contents" || fail "vrx-cli not in package"
grep -qF './usr/share/man/man1/vrx-cli.1.gz' <<<"$contents" || fail "vrx-cli manual page not in package"
grep -qF './usr/share/locale/en/LC_MESSAGES/vrx.mo' <<<"$contents" || fail "English catalogue not in package"
dpkg-deb -e "$deb" "$tmp/control"
grep -q 'udevadm control --reload-rules' "$tmp/control/postinst" || fail "postinst does not reload udev rules"
# A postrm would leave the removed package in state "rc"; there is nothing for one to do.
[ ! -e "$tmp/control/postrm" ] || fail "the package has a postrm"

echo "== lintian (errors and warnings fail; pedantic and informational tags are shown)"
tags=$(lintian --fail-on none --pedantic --display-info --tag-display-limit 0 "$deb" 2>/dev/null) || fail "lintian did not run"
[ -z "$tags" ] || printf '%s\n' "$tags"
! grep -qE '^[EW]: ' <<<"$tags" || fail "lintian reports errors or warnings"
dpkg-deb -x "$deb" "$tmp/root"
echo "== AppStream metadata"
metainfo=$(ls "$tmp"/root/usr/share/metainfo/*.metainfo.xml 2>/dev/null || true)
[ -n "$metainfo" ] || fail "no AppStream metadata in the package"
appstreamcli validate --pedantic --no-net --explain "$metainfo" || fail "the AppStream metadata does not validate"
# The whole tree: the launchable desktop entry and the icon are there too.
appstreamcli validate-tree --pedantic --no-net "$tmp/root" || fail "the package's AppStream tree does not validate"
# Hardening, read from the programs themselves (lintian only informs about some of it).
for program in vrx vrx-cli; do
  elf="$tmp/root/usr/bin/$program"
  header=$(readelf -h "$elf") dynamic=$(readelf -d "$elf") segments=$(readelf -lW "$elf")
  sections=$(readelf -SW "$elf") symbols=$(readelf --dyn-syms -W "$elf")
  grep -q 'Type:.*DYN' <<<"$header" || fail "$program is not PIE"
  grep -q 'GNU_RELRO' <<<"$segments" || fail "$program has no RELRO"
  grep -qE 'BIND_NOW|FLAGS.*NOW' <<<"$dynamic" || fail "$program is not bound at start (-z now)"
  grep -q '__[a-z_]*_chk' <<<"$symbols" || fail "$program calls no fortified functions (_FORTIFY_SOURCE)"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$program has no stack protector"
  ! grep -qE '\.debug_info|\.symtab' <<<"$sections" || fail "$program is not stripped"
done

# Starts a program under Xvfb and waits for its window to be drawn (more than a handful of
# colours on the screen) rather than for a fixed time: a loaded machine may take long to
# start it. SIGTERM then ends it as a desktop session would.
#   start_program PROGRAM HOME SCREENSHOT
start_program() {
  HOME="$2" xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "
    '$1' & pid=\$!
    for i in \$(seq 1 240); do
      kill -0 \$pid 2>/dev/null || break
      import -window root '$3' 2>/dev/null && [ \$(convert '$3' -format %k info:) -gt 20 ] && break
      sleep 0.5
    done
    alive=0; kill -0 \$pid 2>/dev/null && alive=1
    kill \$pid 2>/dev/null || true; wait \$pid 2>/dev/null
    [ \$alive = 1 ]" || fail "$1 did not keep running or did not end on SIGTERM"
  local colours
  colours=$(convert "$3" -format %k info:)
  [ "$colours" -gt 20 ] || fail "the screenshot of $1 shows no window ($colours colours)"
}

echo "== the package's programs, unpacked into a temporary root"
"$tmp/root/usr/bin/vrx-cli" status --help >/dev/null || fail "the packaged vrx-cli does not run"
"$tmp/root/usr/bin/vrx" --version >/dev/null || fail "the packaged vrx does not run"
start_program "$tmp/root/usr/bin/vrx" "$tmp/home-unpacked" "$tmp/unpacked.png"

# Installing into the live system is the last step, and only where it changes nothing that
# was there: never over an installed vrx, never while another package manager runs.
skip_install() {
  echo "== package installation skipped: $*"
  exit 0
}
[ "$(id -u)" -eq 0 ] || skip_install "not root"
state=$(dpkg-query -W -f='${db:Status-Abbrev}' vrx 2>/dev/null || true)
case $state in "" | "un "*) ;; *) skip_install "a vrx package is on this machine already (state '${state% }')" ;; esac
dpkg_locked() {
  python3 - <<'PY'
import fcntl, sys
for path in ("/var/lib/dpkg/lock-frontend", "/var/lib/dpkg/lock"):
    try:
        with open(path, "w") as f:
            fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        sys.exit(0)
sys.exit(1)
PY
}
! dpkg_locked || skip_install "another package manager holds the dpkg lock"
echo "== apt-get install $deb"
trap 'DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vrx >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=0 "$(realpath "$deb")" >/dev/null ||
  fail "apt-get install failed"
[ -x /usr/bin/vrx ] || fail "package did not install /usr/bin/vrx"
# Without a logger on the bus the command line says so by its exit code (3); a real logger
# attached to this machine answers (0) or, without the udev rule in effect yet, refuses (4).
rc=0; /usr/bin/vrx-cli status >/dev/null 2>&1 || rc=$?
case $rc in 0|3|4) ;; *) fail "installed vrx-cli status exited $rc" ;; esac
shot=${VRX_PACKAGE_SCREENSHOT:-$build/installed-vrx.png}
start_program /usr/bin/vrx "$tmp/home" "$shot"
[ -s "$tmp/home/.config/vrx/vrxv43.ini" ] || fail "settings were not kept in the user's configuration"
echo "== installed program started; screenshot $shot"
# Removing leaves nothing behind, not even the package's record (state "rc").
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq vrx >/dev/null || fail "apt-get remove failed"
state=$(dpkg-query -W -f='${db:Status-Abbrev}' vrx 2>/dev/null || true)
case $state in "" | "un "*) ;; *) fail "after apt-get remove vrx is in state '${state% }'" ;; esac
echo "== removed without a trace"
