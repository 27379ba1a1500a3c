#!/usr/bin/env bash
# Checks that a Slurm array job writes exactly the outputs of one run: starts
# a one-node cluster on this machine (munged, slurmctld and slurmd on the
# loopback address, with a key, ports, state and spool folders of their own
# in a scratch folder, no systemd needed), submits the shipped example
# share/brindle/examples/brindle-array.sbatch as a 4-task array over 40 files
# with a Bates-numbered template, and compares every output's text and its
# Bates numbers with those of a single run over the same list. Stops what it
# started and removes the scratch folder, also when a step fails. Installs
# Debian's slurm-wlm and munge when missing; builds Brindle when needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh slurm-wlm munge
[ -x build/bin/brindle-cli ] && [ -x build/bin/brindle-bench-record ] || bash scripts/build.sh
root="$PWD"
cli="$root/build/bin/brindle-cli"
example="$root/build/share/brindle/examples/brindle-array.sbatch"

scratch="$(mktemp -d)"
chmod 755 "$scratch"
daemons=()
stop() {
  local pid
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${daemons[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap stop EXIT
fail() {
  echo "slurm-check: $*" >&2
  for log in "$scratch"/slurm/*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 20 "$log" >&2; }
  done
  exit 1
}
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DOCUMENTS_DIR="$scratch/home/Documents"
export XDG_CACHE_HOME="$scratch/home/.cache" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DOCUMENTS_DIR" "$XDG_RUNTIME_DIR" "$scratch/files" "$scratch/single" "$scratch/array"
chmod 700 "$XDG_RUNTIME_DIR"

# Two free ports on the loopback address, for slurmctld and slurmd.
read -r ctld_port slurmd_port < <(python3 -c '
import socket
ports = []
sockets = [socket.socket() for _ in range(2)]
for s in sockets:
    s.bind(("127.0.0.1", 0))
    ports.append(s.getsockname()[1])
print(*ports)')

# MUNGE with a key of its own, on a socket of its own.
mkdir -p "$scratch/munge" "$scratch/slurm/state" "$scratch/slurm/spool"
chmod 700 "$scratch/munge"
mungekey --create --keyfile="$scratch/munge/munge.key"
socket="$scratch/munge/munge.socket"
munged --force --foreground --socket="$socket" --key-file="$scratch/munge/munge.key" \
  --log-file="$scratch/slurm/munged.log" --pid-file="$scratch/munge/munged.pid" \
  --seed-file="$scratch/munge/munged.seed" 2>>"$scratch/slurm/munged.log" &
daemons+=($!)
for _ in $(seq 100); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || fail "munged did not start"

host="$(hostname -s)"
user="$(id -un)"
export SLURM_CONF="$scratch/slurm/slurm.conf"
cat >"$SLURM_CONF" <<EOF
ClusterName=brindlecheck
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$scratch/slurm/state
SlurmdSpoolDir=$scratch/slurm/spool
SlurmctldPidFile=$scratch/slurm/slurmctld.pid
SlurmdPidFile=$scratch/slurm/slurmd.pid
SlurmctldLogFile=$scratch/slurm/slurmctld.log
SlurmdLogFile=$scratch/slurm/slurmd.log
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
MailProg=/bin/true
NodeName=$host NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=check Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
# In the foreground, so that their ids are known; they log to their files.
slurmctld -D -i -f "$SLURM_CONF" 2>/dev/null &
daemons+=($!)
slurmd -D -f "$SLURM_CONF" -N "$host" 2>/dev/null &
daemons+=($!)
state=""
for _ in $(seq 120); do
  state="$(sinfo -h -n "$host" -o %T 2>/dev/null || true)"
  [ "$state" = idle ] && break
  sleep 0.5
done
[ "$state" = idle ] || fail "the node did not become idle (state: ${state:-none})"

# 40 files of 1 to 4 pages, listed in an order of their own.
printf '%%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R 4 0 R 5 0 R 6 0 R]/Count 4>>endobj\n3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<<>>>>endobj\n4 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<<>>>>endobj\n5 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]/Resources<<>>>>endobj\n6 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 612 792]/Resources<<>>>>endobj\ntrailer<</Size 7/Root 1 0 R>>\n%%%%EOF\n' >"$scratch/raw.pdf"
qpdf "$scratch/raw.pdf" "$scratch/four.pdf" 2>/dev/null || [ $? -eq 3 ]
list="$scratch/files.txt"
: >"$list"
for i in $(seq 40); do
  file="$scratch/files/file-$(( (i * 17) % 41 )).pdf"
  qpdf --empty --pages "$scratch/four.pdf" "1-$(( (i * 7) % 4 + 1 ))" -- "$file"
  echo "$file" >>"$list"
done
record="$(build/bin/brindle-bench-record --name ACME --text 'ACME-{BATES}' "$scratch")"

"$cli" stamp --record "$record" --output-folder "$scratch/single" --bates-start 1000 --files-from "$list" \
  >"$scratch/single.out" || fail "the single run failed: $(cat "$scratch/single.out")"
job="$(cd "$scratch" && BRINDLE_CLI="$cli" sbatch --parsable --wait --array=1-4 --output="$scratch/slurm/task-%a.log" \
  "$example" "$list" "$record" "$scratch/array" --bates-start 1000)" || fail "the array job failed"
echo "slurm-check: array job $job ended"

# The same outputs with the same text, and the numbers 001000 on, a page each, in list order.
(cd "$scratch/single" && ls ./*.pdf) >"$scratch/single.files"
(cd "$scratch/array" && ls ./*.pdf) >"$scratch/array.files"
[ "$(wc -l <"$scratch/single.files")" -eq 40 ] || fail "the single run wrote $(wc -l <"$scratch/single.files") files"
cmp -s "$scratch/single.files" "$scratch/array.files" || fail "the array job wrote other files than the single run"
numbers=""
pages=0
while read -r file; do
  output="$(basename "$file" .pdf)_new.pdf"
  # In the order the page draws it: the template's text is turned.
  pdftotext -raw "$scratch/single/$output" "$scratch/single.txt"
  pdftotext -raw "$scratch/array/$output" "$scratch/array.txt"
  cmp -s "$scratch/single.txt" "$scratch/array.txt" || fail "$output differs in its text"
  numbers+="$(grep -o 'ACME-[0-9]*' "$scratch/array.txt" | tr '\n' ' ' || true)"
  pages=$(( pages + $(qpdf --show-npages "$file") ))
done <"$list"
expected="$(for n in $(seq 1000 $(( 999 + pages ))); do printf 'ACME-%06d ' "$n"; done)"
[ "$numbers" = "$expected" ] || fail "the Bates numbers are not 001000 to $(printf '%06d' $(( 999 + pages ))) in list order"
echo "slurm-check: 4 array tasks wrote the 40 outputs of one run, $pages pages numbered ACME-001000 on"
