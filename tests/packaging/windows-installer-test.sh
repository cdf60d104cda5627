#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Windows installer silently into a Wine prefix of its own, checks what it put
# there and that the installed simulator and zr715ctl run, uninstalls it silently, and checks
# that nothing is left: no file, no folder, no uninstall entry.
# Usage: windows-installer-test.sh <Quorvel-<version>-setup.exe>
set -euo pipefail
installer="$(realpath "$1")"
prefix="$(mktemp -d)"
trap 'WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all
wineboot -i >/dev/null 2>&1

folder="$prefix/drive_c/Program Files/Quorvel"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel'
fail() { echo "FAILED: $*" >&2; exit 1; }

wine "$installer" /S
wineserver -w
for file in zr715-sim.exe zr715ctl.exe LICENSE.txt help/index.html uninstall.exe; do
    [ -f "$folder/$file" ] || fail "not installed: $file"
done
wine reg query "$key" /v DisplayName >/dev/null 2>&1 || fail "no uninstall entry"
wine "$folder/zr715-sim.exe" --version | grep -q "^zr715-sim " || fail "the installed simulator does not run"
wine "$folder/zr715ctl.exe" --version | grep -q "^zr715ctl " || fail "the installed zr715ctl does not run"

wine "$folder/uninstall.exe" /S
# The uninstaller runs on from a copy of itself; wait until every program of the prefix is done.
wineserver -w
[ ! -e "$folder" ] || fail "left behind: $(find "$folder")"
if wine reg query "$key" >/dev/null 2>&1; then
    fail "the uninstall entry is still there"
fi
echo "installed, ran and uninstalled without a trace"
