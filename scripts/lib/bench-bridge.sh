#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bridge under load: MODULES simulated modules (one zr715-sim serves them all on one
# loopback port), each polled every second, published to a local mosquitto. After all modules
# have published once, measures for SECONDS_MEASURED seconds and prints
#   bridge 1000 modules: cpu X % of a core, rss Y MB, late polls Z, p99 publish ms W
# cpu: the bridge's processor time over the window; rss: its peak resident size over the whole
# run; late polls: polls that started over 100 ms after their due time, whole run (the bridge
# counts them); p99 publish: from the last reply of a poll (the time in its state message) to
# that message reaching a subscriber through the broker, over the window.
# Then stops the broker (SIGSTOP) for STALL_SECONDS and prints
#   bridge stall 30 s: every module fresh again X s after the broker resumed; modules offline N; rss before A MB, stalled B MB, after C MB
# (after: once every module has published again and the backlog has gone). The late polls of the
# line above count the stall too. Last,
#   minimal poller 1000 modules: cpu X % of a core before the bridge ran, Y % after
#   bridge cpu ratio: R
# is the bridge's processor time a second over the window above, over that of the minimal poller
# (no MQTT) driving the same modules for SECONDS_MEASURED seconds before the bridge starts and
# again after it stopped (the mean of both, so that a change in the machine's load shows less).
# Usage: bench-bridge.sh BUILD_DIR (configured already; builds what it needs there)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD="$1"
MODULES="${QUORVEL_BENCH_BRIDGE_MODULES:-1000}"
SECONDS_MEASURED="${QUORVEL_BENCH_BRIDGE_SECONDS:-30}"
STALL_SECONDS="${QUORVEL_BENCH_BRIDGE_STALL_SECONDS:-30}"
START_LIMIT=60

cmake --build "$BUILD" --target zr715-bridge zr715-sim minimal_many_poller -j "$(nproc)" >/dev/null
# One socket per module on each side.
ulimit -n "$(ulimit -Hn)"

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

free_port() {
    local port
    while :; do
        port=$((20000 + RANDOM % 40000))
        ss -Hltn "sport = :$port" | grep -q . || { echo "$port"; return; }
    done
}

wait_for() {  # wait_for <seconds> <command...>
    local limit=$(( $(date +%s) + $1 ))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$limit" ] || return 1
        sleep 0.2
    done
}

broker_port="$(free_port)"
{
    [ "$(id -u)" -eq 0 ] && echo "user root"
    echo "listener $broker_port 127.0.0.1"
    echo "allow_anonymous true"
    echo "persistence false"
    echo "log_type error"
    # Its message counter, for the messages a second the bridge sends.
    echo "sys_interval 1"
} > "$work/mosquitto.conf"
mosquitto -c "$work/mosquitto.conf" 2> "$work/mosquitto.log" &
broker=$!
pids+=("$broker")

password="bench-$RANDOM$RANDOM"
: > "$work/sim.out"
"$BUILD/sim/zr715-sim" --port 0 --password "$password" > "$work/sim.out" 2> "$work/sim.log" &
pids+=($!)
wait_for 10 grep -q "listening on" "$work/sim.out"
sim_port="$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/sim.out")"
wait_for 10 bash -c "ss -Hltn 'sport = :$broker_port' | grep -q ."

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The yardstick: the same modules of the same simulator, polled the same way without MQTT, for
# a window before the bridge starts and one after it stopped; their mean, in ticks a second.
minimal_cpu() {
    ZR715_PASSWORD="$password" "$BUILD/bench/minimal_many_poller" "$sim_port" "$MODULES" \
        2>> "$work/minimal.log" &
    local minimal=$! ticks0 ticks1 time0 time1
    pids+=("$minimal")
    # Every module logged in and polled at least once.
    sleep 3
    ticks0="$(cpu_ticks "$minimal")"
    time0="$(date +%s.%N)"
    sleep "$SECONDS_MEASURED"
    ticks1="$(cpu_ticks "$minimal")"
    time1="$(date +%s.%N)"
    kill -TERM "$minimal"
    wait "$minimal" || true
    awk -v a="$ticks0" -v b="$ticks1" -v s="$time0" -v e="$time1" 'BEGIN { print (b - a) / (e - s) }'
}
minimal_before="$(minimal_cpu)"

echo "$password" > "$work/module-password"
metrics_port="$(free_port)"
{
    printf '[broker]\nport = %s\nclient_id = "bench"\n\n' "$broker_port"
    printf '[metrics]\nlisten = "127.0.0.1:%s"\n\n' "$metrics_port"
    for i in $(seq 1 "$MODULES"); do
        printf '[[module]]\nname = "m%04d"\naddress = "127.0.0.1"\nport = %s\n' "$i" "$sim_port"
        printf 'password_file = "%s"\n\n' "$work/module-password"
    done
} > "$work/bridge.toml"

# Arrival time (Unix seconds with nanoseconds), topic and payload of every state message.
mosquitto_sub -p "$broker_port" -t 'zr715/+/state' -F '%U %t %p' > "$work/states.txt" &
pids+=($!)
sleep 0.5

# With a state folder, as under systemd: the counter totals are written as they change.
"$BUILD/bridge/zr715-bridge" --config "$work/bridge.toml" --state-dir "$work" 2> "$work/bridge.log" &
bridge=$!
pids+=("$bridge")

all_published() {
    [ "$(awk '{ print $2 }' "$work/states.txt" | sort -u | wc -l)" -ge "$MODULES" ]
}
if ! wait_for "$START_LIMIT" all_published; then
    echo "bridge: not every module published within ${START_LIMIT} s (see $work)" >&2
    trap - EXIT
    exit 1
fi

ticks_per_second="$(getconf CLK_TCK)"
first_line=$(( $(wc -l < "$work/states.txt") + 1 ))
# Bytes the bridge moved with read() and write(): the MQTT client's traffic with the broker
# (the module sockets use recv() and send(), which these counters leave out).
io_bytes() { awk '/^(rchar|wchar):/ { printf "%s ", $2 }' "/proc/$bridge/io"; }
read -r start_read start_written <<< "$(io_bytes)"
start_ticks="$(cpu_ticks "$bridge")"
start_broker_ticks="$(cpu_ticks "$broker")"
# Messages the broker has taken in so far, as it says once a second.
broker_received() {
    mosquitto_sub -p "$broker_port" -C 1 -W 5 -t '$SYS/broker/messages/received'
}
start_received="$(broker_received)"
start_time="$(date +%s.%N)"
# Scraped once a second through the measured window, as a busy Prometheus would.
(
    while true; do
        curl -sS --max-time 5 -o "$work/metrics.txt" "http://127.0.0.1:$metrics_port/metrics" || true
        sleep 1
    done
) &
scraper=$!
pids+=("$scraper")
sleep "$SECONDS_MEASURED"
kill "$scraper" 2> /dev/null || true
end_received="$(broker_received)"
end_ticks="$(cpu_ticks "$bridge")"
read -r end_read end_written <<< "$(io_bytes)"
end_broker_ticks="$(cpu_ticks "$broker")"
end_time="$(date +%s.%N)"
last_line="$(wc -l < "$work/states.txt")"
peak_kb="$(awk '/^VmHWM:/ { print $2 }' "/proc/$bridge/status")"

# The stall: every module publishes again, fresh (arrived after the broker resumed), and the
# bridge's memory falls back to where it was.
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$bridge/status"; }
stall_rss_before="$(rss_kb)"
kill -STOP "$broker"
sleep "$STALL_SECONDS"
stall_rss_during="$(rss_kb)"
kill -CONT "$broker"
resumed="$(date +%s.%N)"
resumed_line=$(( $(wc -l < "$work/states.txt") + 1 ))
fresh_again() {
    [ "$(tail -n "+$resumed_line" "$work/states.txt" |
        awk -v t="$resumed" '$1 > t { print $2 }' | sort -u | wc -l)" -ge "$MODULES" ]
}
if ! wait_for "$START_LIMIT" fresh_again; then
    echo "bridge: not every module published again within ${START_LIMIT} s of the stall (see $work)" >&2
    trap - EXIT
    exit 1
fi
fresh_seconds="$(awk -v a="$resumed" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')"
settled() { [ "$(rss_kb)" -le "$stall_rss_before" ]; }
wait_for 30 settled || true
stall_rss_after="$(rss_kb)"

kill -TERM "$bridge"
wait "$bridge" || true
late="$(sed -n 's/.*late (over 100 ms) \([0-9]*\).*/\1/p' "$work/bridge.log")"
offline="$(grep -cE 'module m[0-9]+: (no replies|connection lost|cannot connect)' "$work/bridge.log" || true)"

# Latency of one state message: arrival minus the poll's time, both as seconds of the UTC day.
p99="$(sed -n "${first_line},${last_line}p" "$work/states.txt" | awk '
    {
        arrived = $1 % 86400
        if (match($0, /"time":"[0-9-]+T[0-9:.]+Z"/) == 0) next
        stamp = substr($0, RSTART + 19, 12)
        split(stamp, part, ":")
        polled = part[1] * 3600 + part[2] * 60 + part[3]
        delay = arrived - polled
        if (delay < -43200) delay += 86400
        print delay * 1000
    }' | sort -n | awk '{ v[NR] = $1 } END { i = int(NR * 0.99); if (i < NR * 0.99) i++; if (i < 1) i = 1; printf "%.1f", v[i] }')"

messages=$(( last_line - first_line + 1 ))
awk -v c0="$start_ticks" -v c1="$end_ticks" -v hz="$ticks_per_second" \
    -v t0="$start_time" -v t1="$end_time" -v kb="$peak_kb" -v late="${late:-?}" \
    -v p99="$p99" -v n="$MODULES" -v states="$messages" \
    -v b0="$start_broker_ticks" -v b1="$end_broker_ticks" \
    -v r0="$start_received" -v r1="$end_received" \
    -v i0="$start_read" -v i1="$end_read" -v o0="$start_written" -v o1="$end_written" 'BEGIN {
        printf "bridge %d modules: %d state messages in %.0f s; %.0f messages/s to the broker; broker cpu %.1f %% of a core\n",
            n, states, t1 - t0, (r1 - r0) / (t1 - t0), (b1 - b0) / hz / (t1 - t0) * 100
        printf "bridge %d modules: MQTT bytes to the broker %.0f kB/s, from it %.0f kB/s\n",
            n, (o1 - o0) / (t1 - t0) / 1000, (i1 - i0) / (t1 - t0) / 1000
        printf "bridge %d modules: cpu %.1f %% of a core, rss %.1f MB, late polls %s, p99 publish ms %s\n",
            n, (c1 - c0) / hz / (t1 - t0) * 100, kb / 1024, late, p99
    }'
awk -v s="$STALL_SECONDS" -v f="$fresh_seconds" -v o="$offline" -v a="$stall_rss_before" \
    -v b="$stall_rss_during" -v c="$stall_rss_after" 'BEGIN {
        printf "bridge stall %d s: every module fresh again %s s after the broker resumed; modules offline %d; rss before %.1f MB, stalled %.1f MB, after %.1f MB\n",
            s, f, o, a / 1024, b / 1024, c / 1024
    }'

up="$(grep -c '^zr715_module_up{.*} 1$' "$work/metrics.txt" || true)"
echo "bridge metrics: scraped once a second while measured, last page $(wc -c < "$work/metrics.txt") bytes, modules up $up of $MODULES"

minimal_after="$(minimal_cpu)"
awk -v c0="$start_ticks" -v c1="$end_ticks" -v t0="$start_time" -v t1="$end_time" \
    -v before="$minimal_before" -v after="$minimal_after" -v hz="$ticks_per_second" \
    -v n="$MODULES" 'BEGIN {
        printf "minimal poller %d modules: cpu %.1f %% of a core before the bridge ran, %.1f %% after\n",
            n, before / hz * 100, after / hz * 100
        printf "bridge cpu ratio: %.2f\n", (c1 - c0) / (t1 - t0) / ((before + after) / 2)
    }'
