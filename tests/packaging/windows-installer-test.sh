#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Windows installer silently into a Wine prefix of its own, checks what it put
# there and that the installed simulator and zr715ctl run, runs the installed panel against the
# installed simulator on loopback, uninstalls it silently, and checks that nothing is left: no
# file, no folder, no Start-menu entry, no uninstall entry. Needs a display of its own (Xvfb) and
# xdotool for the panel's keys.
# Usage: windows-installer-test.sh <Quorvel-<version>-setup.exe>
set -euo pipefail
installer="$(realpath "$1")"
prefix="$(mktemp -d)"
sim_pid=""
cleanup() {
    [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all
wineboot -i >/dev/null 2>&1
# Xvfb has no window manager: unmanaged windows take the keyboard without one.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1

folder="$prefix/drive_c/Program Files/Quorvel"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quorvel.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel'
settings='HKCU\Software\Quorvel'
password=installed715
fail() { echo "FAILED: $*" >&2; exit 1; }

wine "$installer" /S
wineserver -w
for file in Quorvel.exe zr715-sim.exe zr715ctl.exe LICENSE.txt help/index.html uninstall.exe; do
    [ -f "$folder/$file" ] || fail "not installed: $file"
done
[ -f "$shortcut" ] || fail "no Start-menu entry"
wine reg query "$key" /v DisplayName >/dev/null 2>&1 || fail "no uninstall entry"
wine "$folder/zr715-sim.exe" --version | grep -q "^zr715-sim " || fail "the installed simulator does not run"
wine "$folder/zr715ctl.exe" --version | grep -q "^zr715ctl " || fail "the installed zr715ctl does not run"

# The installed panel against the installed simulator. The remembered module points the panel at
# 127.0.0.1 before it starts (on a port where nothing listens), so nothing can reach another
# address; the operator types the simulator's port and the password, and Enter connects.
wine "$folder/zr715-sim.exe" --port 0 --static --password "$password" >"$prefix/sim.out" 2>&1 &
sim_pid=$!
port=""
for _ in $(seq 100); do
    port="$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$prefix/sim.out" | tr -d '\r')"
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || fail "the simulator did not start: $(cat "$prefix/sim.out")"
wine reg add "$settings" /v address /d 127.0.0.1 /f >/dev/null
wine reg add "$settings" /v port /t REG_DWORD /d 1 /f >/dev/null

wine "$folder/Quorvel.exe" &
panel_pid=$!
window="$(timeout 30 xdotool search --sync --onlyvisible --name '^ZR715 Quorvel 1\.00$' | head -n 1)" ||
    fail "the installed panel showed no window"
timeout 10 xdotool windowfocus --sync "$window" || fail "the installed panel's window took no focus"
# Focus on the address field: Tab to the port, its text selected, the port, Tab to the password.
xdotool key --delay 50 Tab
xdotool type --delay 50 "$port"
xdotool key --delay 50 Tab
xdotool type --delay 50 "$password"
xdotool key --delay 50 Return
# A successful Connect remembers the module: the port typed, and never the password.
expected="$(printf '0x%x' "$port")"
remembered=""
deadline=$((SECONDS + 30))
while [ "$remembered" != "$expected" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.5
    remembered="$(wine reg query "$settings" /v port 2>/dev/null | awk '/port/ {print $3}' | tr -d '\r')"
done
[ "$remembered" = "$expected" ] || fail "the panel did not connect to the simulator (port $remembered)"
if wine reg query "$settings" | grep -q -i -e "$password" -e password; then
    fail "the password was remembered"
fi
xdotool key --window "$window" Escape
for _ in $(seq 100); do
    kill -0 "$panel_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$panel_pid" 2>/dev/null && fail "Esc did not close the installed panel"
kill "$sim_pid"
wait "$sim_pid" 2>/dev/null || true
sim_pid=""
wine reg delete "$settings" /f >/dev/null

wine "$folder/uninstall.exe" /S
# The uninstaller runs on from a copy of itself; wait until every program of the prefix is done.
wineserver -w
[ ! -e "$folder" ] || fail "left behind: $(find "$folder")"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
if wine reg query "$key" >/dev/null 2>&1; then
    fail "the uninstall entry is still there"
fi
echo "installed, ran the panel against the simulator and uninstalled without a trace"
