# Sourced by scripts/test.sh and scripts/windows.sh. cpu_seconds sets $cpu to the processor time,
# in seconds, that the shell's finished child processes used: read by `times` in the calling
# shell (a subshell would count only its own children). Beside an elapsed time it tells how much
# of a step's time went to waiting for a busy machine.
cpu_times_file=$(mktemp)
trap 'rm -f "$cpu_times_file"' EXIT
cpu_seconds() {
    times >"$cpu_times_file"
    cpu=$(sed -n 2p "$cpu_times_file" | tr 'ms' '  ' |
        awk '{ printf "%d", $1 * 60 + $2 + $3 * 60 + $4 }')
}
