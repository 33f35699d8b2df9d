#!/usr/bin/env bash
# A Slurm cluster of one node on this machine: munge, slurmctld and slurmd on the loopback interface,
# their keys, state and logs in a temporary folder. scripts/simulate-slurm runs a small cohort on it
# as 4 shards and a merge job; the merged report must be the one the same cohort gives in one piece.
#
#   tests/slurm/single_node_slurm.sh SOURCE_DIR SKYWORM_BINARY
#
# Exits 77 (skipped) where Slurm is not installed (scripts/deps --slurm installs it) or without root.
set -euo pipefail
source_dir=$1
skyworm=$2
for tool in munged slurmctld slurmd sbatch sinfo; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool (scripts/deps --slurm installs Slurm)"; exit 77; }
done
[ "$(id -u)" -eq 0 ] || { echo "skipped: slurmd runs jobs as their users, which needs root"; exit 77; }

work=$(mktemp -d /tmp/skyworm-slurm.XXXXXX)
chmod 755 "$work"  # munged wants its socket reachable
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  for log in "$work"/*.log "$work"/run/logs/*.log; do [ -f "$log" ] && { echo "== $log"; tail -n 20 "$log"; }; done
  exit 1
}

# munge: a fresh key, its socket in the folder.
dd if=/dev/urandom of="$work/munge.key" bs=1024 count=1 status=none
chmod 400 "$work/munge.key"
munged --foreground --force --key-file="$work/munge.key" --socket="$work/munge.socket" \
  --pid-file="$work/munged.pid" --seed-file="$work/munge.seed" --log-file="$work/munged.log" >>"$work/munged.log" 2>&1 &
pids+=($!)

# Ports of our own, away from a system Slurm's.
port=$((20000 + ($$ % 20000)))
mkdir -p "$work/state" "$work/spool"
cat >"$work/slurm.conf" <<CONF
ClusterName=skyworm-test
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge.socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
MpiDefault=none
ReturnToService=2
NodeName=localhost NodeAddr=127.0.0.1 CPUs=4 State=UNKNOWN
PartitionName=test Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF=$work/slurm.conf
for _ in $(seq 50); do [ -S "$work/munge.socket" ] && break; sleep 0.1; done
slurmctld -D -c -f "$SLURM_CONF" >>"$work/slurmctld.log" 2>&1 &
pids+=($!)
slurmd -D -N localhost -f "$SLURM_CONF" >>"$work/slurmd.log" 2>&1 &
pids+=($!)
state=""
for _ in $(seq 150); do
  state=$(sinfo -h -n localhost -o %T 2>/dev/null || true)
  [ "$state" = idle ] && break
  sleep 0.2
done
[ "$state" = idle ] || fail "the node did not come up (state '$state')"

cat >"$work/cohort.json" <<'COHORT'
{"version": 1, "name": "slurm", "seed": 3, "players": 8, "sessionsPerPlayer": 2,
 "devices": [{"name": "Generic A1 2 GB", "class": "low-end", "share": 1, "device": {"systemMemoryMB": 1900}},
             {"name": "Generic C3 4 GB", "class": "mid-range", "share": 1, "device": {"systemMemoryMB": 3735}}],
 "behaviour": {"sessionMinutes": {"uniform": [0.5, 1]}, "backgroundChance": 0.5},
 "ads": {"interstitial": {"fillRate": 0.8}}, "remoteConfig": {"Interstitial_Cooldown": 10}}
COHORT
started=$(date +%s)
SKYWORM=$skyworm "$source_dir/scripts/simulate-slurm" "$work/cohort.json" 4 --out "$work/run" --cpus 1 --wait \
  || fail "the Slurm run failed"
echo "4 shards and the merge ran on Slurm in $(($(date +%s) - started)) s"
for i in 1 2 3 4; do
  [ -s "$work/run/shard-$i/sessions.jsonl" ] || fail "shard $i wrote no sessions"
done

"$skyworm" simulate "$work/cohort.json" --out "$work/whole" --quiet --jobs 2 || fail "the run in one piece failed"
cmp "$work/run/merged/sessions.jsonl" "$work/whole/sessions.jsonl" || fail "the merged sessions differ from one run's"
cmp "$work/run/merged/summary.json" "$work/whole/summary.json" || fail "the merged report differs from one run's"
echo "merged report: $(wc -l <"$work/run/merged/sessions.jsonl") sessions, the same as the run in one piece"
