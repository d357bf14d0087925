#!/usr/bin/env bash
# Corrections from a real caster: RTKLIB's str2str serves a mountpoint on 127.0.0.1, korvid-cli
# streams it to korvid-sim as the receiver, and every frame fed to the caster must reach both.
#   ntrip_test.sh BIN_DIR
set -uo pipefail
bin=$1
command -v str2str > /dev/null || { echo "ntrip: str2str (package rtklib) is not installed; skipped"; exit 77; }
out=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2> /dev/null; wait 2> /dev/null; rm -rf "$out"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
free_port() { /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for() { for _ in $(seq 50); do grep -q "$1" "$2" 2> /dev/null && return 0; sleep 0.1; done; return 1; }
caster() { str2str -in "tcpsvr://:$in" -out "ntripc://user:pass@:$caster_port/MNT" > "$out/caster.txt" 2>&1 & caster_pid=$!; pids+=("$caster_pid"); sleep 0.5; }
feed() { /usr/bin/python3 -c '
import socket, sys, time
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.sendall(open(sys.argv[2], "rb").read())
time.sleep(0.5)' "$in" "$out/rtcm.bin"; }

epochs=4
"$bin/korvid-sim" --rtcm-out "$out/rtcm.bin" --duration "$epochs" > /dev/null || fail "korvid-sim --rtcm-out"
size=$(stat -c %s "$out/rtcm.bin")
in=$(free_port)
caster_port=$(free_port)
sim_port=$(free_port)
caster

# The stream: korvid-cli counts each message type as often as it was fed, and the receiver gets
# every byte.
"$bin/korvid-sim" --port "$sim_port" --rtk --duration 8 > "$out/sim.txt" 2>&1 &
sim=$!
pids+=("$sim")
wait_for 'serving on' "$out/sim.txt"
"$bin/korvid-cli" --connect "tcp://127.0.0.1:$sim_port" --corrections "ntrip://user:pass@127.0.0.1:$caster_port/MNT" \
  --duration 4 --json --interval 100 > "$out/cli.txt" 2>&1 &
cli=$!
wait_for 'corrections connected to' "$out/cli.txt" || fail "no NTRIP connection: $(head -5 "$out/cli.txt")"
feed
wait "$cli"
grep '^{' "$out/cli.txt" | tail -1 | /usr/bin/python3 -c '
import json, sys
epochs = int(sys.argv[1])
c = json.load(sys.stdin)["corrections"]
types = {t["type"]: t["count"] for t in c["types"]}
ok = types == {t: epochs for t in (1005, 1077, 1087, 1097, 1127, 1230)} and c["bad_frames"] == 0
ok = ok and c["bytes"] == int(sys.argv[2]) and c["base"]["station_id"] == 1
sys.exit(0 if ok else 1)' "$epochs" "$size" || fail "corrections counted wrong: $(grep '^{' "$out/cli.txt" | tail -1)"
wait "$sim"
grep -q "received $size bytes, $((6 * epochs)) RTCM frames (0 bad)" "$out/sim.txt" ||
  fail "the receiver did not get every frame: $(tail -2 "$out/sim.txt")"

# Refusals in the user's words.
expect_text() {
  "$bin/korvid-cli" --corrections "$1" --duration 1.5 > "$out/refused.txt" 2>&1
  grep -q "$2" "$out/refused.txt" || fail "$1 did not say '$2': $(head -3 "$out/refused.txt")"
}
expect_text "ntrip://user:wrong@127.0.0.1:$caster_port/MNT" '401: user name or password refused'
expect_text "ntrip://user:pass@127.0.0.1:$caster_port/NOPE" '404: no mountpoint NOPE on this caster'

# The source table lists the mountpoint.
"$bin/korvid-cli" --sourcetable "ntrip://127.0.0.1:$caster_port" --duration 3 > "$out/table.txt" 2>&1
grep -q '^MNT ' "$out/table.txt" && grep -q "1 mountpoints on 127.0.0.1:$caster_port" "$out/table.txt" ||
  fail "source table: $(cat "$out/table.txt")"

# A caster killed mid-stream: the loss is said, and the stream comes back with the caster.
"$bin/korvid-cli" --corrections "ntrip://user:pass@127.0.0.1:$caster_port/MNT" --duration 9 > "$out/lost.txt" 2>&1 &
cli=$!
wait_for 'corrections connected to' "$out/lost.txt"
kill "$caster_pid"; wait "$caster_pid" 2> /dev/null
wait_for 'Connection reset by peer' "$out/lost.txt" || fail "a killed caster was not reported: $(tail -3 "$out/lost.txt")"
caster
for _ in $(seq 80); do [ "$(grep -c 'corrections connected to' "$out/lost.txt")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c 'corrections connected to' "$out/lost.txt")" -ge 2 ] || fail "no reconnect: $(tail -3 "$out/lost.txt")"
kill -INT "$cli"; wait "$cli"

[ "$failures" -eq 0 ] && echo "ntrip: all passed"
exit "$failures"
