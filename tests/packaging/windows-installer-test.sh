#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Windows installer silently into a Wine prefix of its own, checks what it put
# there (the help page with every file it refers to, the uninstall entry) and that the installed
# simulator and zr715ctl run, runs the installed panel against the installed simulator on
# loopback, checks the choice to add zr715ctl to PATH (/ADDTOPATH=1), uninstalls it silently, and
# checks that nothing is left: no file, no folder, no Start-menu entry, no uninstall entry, and
# the PATH as it was. Needs a display of its own (Xvfb) and xdotool for the panel's keys.
# Usage: windows-installer-test.sh <Quorvel-<version>-setup.exe> <help page> <home page address>
set -euo pipefail
installer="$(realpath "$1")"
help_page="$2"
homepage="$3"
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
environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
windows_folder='C:\Program Files\Quorvel'
fail() { echo "FAILED: $*" >&2; exit 1; }

# One value of a registry key, as "<type> <data>"; nothing where the value is missing.
registry_value() {
    { wine reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' |
        sed -n "s/^ *$2 *\(REG_[A-Z_]*\) *\(.*\)$/\1 \2/Ip"
}
machine_path() { registry_value "$environment" Path; }
# Installs silently with the given options, and waits for it to end.
run_installer() {
    wine "$installer" /S "$@"
    wineserver -w
}
run_uninstaller() {
    wine "$folder/uninstall.exe" /S
    # The uninstaller runs on from a copy of itself; wait until every program of the prefix is done.
    wineserver -w
}

# The files the help page refers to: its pictures and its links to files beside it, not its
# anchors and not the web.
help_files="$(grep -o -i -E '(src|href)="[^"]*"' "$help_page" | sed -E 's/^[^"]*"([^"#?]*).*/\1/' |
    grep -v -E '^$|^[a-z]+:|^/' | sort -u)"
[ -n "$help_files" ] || fail "found no file that $help_page refers to"

path_before="$(machine_path)"
[ -n "$path_before" ] || fail "no machine PATH in the new prefix"

run_installer
for file in Quorvel.exe zr715-sim.exe zr715ctl.exe LICENSE.txt help/index.html uninstall.exe; do
    [ -f "$folder/$file" ] || fail "not installed: $file"
done
while read -r file; do
    [ -f "$folder/help/$file" ] || fail "the help page refers to $file, which is not installed beside it"
done <<<"$help_files"
[ -f "$shortcut" ] || fail "no Start-menu entry"
wine reg query "$key" /v DisplayName >/dev/null 2>&1 || fail "no uninstall entry"
for expected in "Publisher|REG_SZ Quorvel" "URLInfoAbout|REG_SZ $homepage"; do
    value="$(registry_value "$key" "${expected%%|*}")"
    [ "$value" = "${expected#*|}" ] || fail "uninstall entry ${expected%%|*}: '$value'"
done
# The size in KiB of what was installed, as the installed-programs list shows it: within a KiB
# per file of what is in the folder.
size="$(registry_value "$key" EstimatedSize)"
[[ "$size" =~ ^REG_DWORD\ 0x[0-9a-f]+$ ]] || fail "uninstall entry EstimatedSize: '$size'"
size=$((${size#REG_DWORD }))
folder_size=$(($(find "$folder" -type f -printf '%s+' )0))
files=$(find "$folder" -type f | wc -l)
[ "$size" -ge $((folder_size / 1024 - files)) ] && [ "$size" -le $((folder_size / 1024 + files)) ] ||
    fail "EstimatedSize $size KiB for $folder_size bytes"
[ "$(machine_path)" = "$path_before" ] || fail "a default install changed PATH: $(machine_path)"
wine reg query "$key" /v AddedToPath >/dev/null 2>&1 && fail "a default install noted AddedToPath"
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

# Chosen on the command line, the folder joins PATH once, however often the installer runs, and
# zr715ctl is found through it.
path_added="${path_before#REG_EXPAND_SZ };$windows_folder"
for _ in 1 2; do
    run_installer /ADDTOPATH=1
    [ "$(machine_path)" = "REG_EXPAND_SZ $path_added" ] || fail "PATH after /ADDTOPATH=1: $(machine_path)"
done
wine cmd /c "zr715ctl --version" | grep -q "^zr715ctl " || fail "zr715ctl is not found through PATH"

run_uninstaller
[ ! -e "$folder" ] || fail "left behind: $(find "$folder")"
[ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
if wine reg query "$key" >/dev/null 2>&1; then
    fail "the uninstall entry is still there"
fi
[ "$(machine_path)" = "$path_before" ] || fail "PATH after the uninstall: $(machine_path)"

# An entry that was there before the installer is the user's: it stays, also after the uninstall.
wine reg add "$environment" /v Path /t REG_EXPAND_SZ /d "$path_added" /f >/dev/null
run_installer /ADDTOPATH=1
[ "$(machine_path)" = "REG_EXPAND_SZ $path_added" ] || fail "PATH with the entry there before: $(machine_path)"
run_uninstaller
[ "$(machine_path)" = "REG_EXPAND_SZ $path_added" ] || fail "the uninstall took the user's entry: $(machine_path)"
echo "installed, ran the panel against the simulator and uninstalled without a trace"
