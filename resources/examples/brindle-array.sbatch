#!/bin/bash
# Stamps the PDFs named in a list over the tasks of a Slurm array job. Task K
# of N stamps the listed files K, K+N, K+2N, ... with the Bates numbers one run
# over the whole list gives them, so the N tasks together write exactly the
# outputs of that one run.
#
#   sbatch --array=1-N brindle-array.sbatch LIST RECORD OUTPUT-FOLDER [STAMP-OPTION...]
#
# LIST holds one PDF path a line. LIST, RECORD (a template's NAME_conf.plist),
# the PDFs and OUTPUT-FOLDER must be on a file system every node sees. Further
# options go to brindle-cli stamp as they are, for example
# --bates-start 1000 --bates-digits 6. Each task writes the log of its own
# files' Bates numbers as bates-K.csv in OUTPUT-FOLDER.
# BRINDLE_CLI names another brindle-cli than the one on the PATH.
#
#SBATCH --job-name=brindle
#SBATCH --output=brindle-%A_%a.out
#SBATCH --cpus-per-task=2
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: sbatch --array=1-N $0 LIST RECORD OUTPUT-FOLDER [STAMP-OPTION...]" >&2
  exit 2
fi
# The tasks must be numbered 1 to N, every one: each stamps its share.
if [ -z "${SLURM_ARRAY_TASK_ID:-}" ] || [ "${SLURM_ARRAY_TASK_MIN:-}" != 1 ] \
  || [ "${SLURM_ARRAY_TASK_MAX:-}" != "${SLURM_ARRAY_TASK_COUNT:-}" ]; then
  echo "$0: submit it as an array job of tasks 1 to N: sbatch --array=1-N" >&2
  exit 2
fi
list=$1
record=$2
output=$3
shift 3

exec "${BRINDLE_CLI:-brindle-cli}" stamp --record "$record" --output-folder "$output" \
  --shard "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT" -j "${SLURM_CPUS_PER_TASK:-1}" \
  --bates-log "$output/bates-$SLURM_ARRAY_TASK_ID.csv" --files-from "$list" "$@"
