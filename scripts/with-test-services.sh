#!/bin/bash
# Runs a command with the services the tests print through: as root, a CUPS
# daemon with a PDF queue as the default printer, NORVELA_PRINT_OUT naming the
# folder its PDF files go to. A daemon this script starts, it stops when the
# command ends; the command's exit status is the script's.
#
#   scripts/with-test-services.sh ctest --test-dir build/release
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" != 0 ]; then
    echo "Not root: the real-printer test is skipped (it needs its own CUPS queue)." >&2
    exec "$@"
fi

running() { lpstat -r 2>/dev/null | grep -q '^scheduler is running'; }
if ! running; then
    mkdir -p /run/cups
    cupsd -f &
    cups_pid=$!
    trap 'kill "$cups_pid" 2>/dev/null || true; wait "$cups_pid" 2>/dev/null || true' EXIT
    tries=0
    until running; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "with-test-services.sh: cupsd did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
fi

print_out=$(mktemp -d /tmp/norvela-print.XXXXXX)
"$root/scripts/cups-test-printer.sh" "$print_out" >/dev/null
export NORVELA_PRINT_OUT="$print_out"
"$@"
