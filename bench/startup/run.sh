#!/bin/bash
# Median start-up time and peak memory of Norvela against a bare Qt window.
#   bench/startup/run.sh BUILD-FOLDER [RUNS]
# Runs on the offscreen platform unless DISPLAY is set to a real display.
set -euo pipefail
build=${1:?usage: run.sh BUILD-FOLDER [RUNS]}
runs=${2:-15}
bin=$(find "$build/bench/startup" -type f -name bench_startup -perm -u+x | head -n 1)
catalogue="$(cd "$build" && pwd)/db_Norvela.sqlite"

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/Norvela1"
printf 'Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Norvela1\\Variable]\n"DataBasePath"="%s/"\n"DataBaseName"="db_Norvela.sqlite"\n' \
    "$(dirname "$catalogue")" >"$config/Norvela1/HKEY_CURRENT_USER.reg"
export XDG_CONFIG_HOME="$config"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen

measure() {
    local mode=$1 times=() mems=()
    for _ in $(seq "$runs"); do
        local start end mem
        start=$(date +%s%N)
        mem=$("$bin" "$mode")
        end=$(date +%s%N)
        times+=($(((end - start) / 1000000)))
        mems+=("$mem")
    done
    local t m
    t=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    m=$(printf '%s\n' "${mems[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
    echo "$mode $t $m"
}

read -r _ bare_ms bare_kb < <(measure bare)
read -r _ norvela_ms norvela_kb < <(measure norvela)
echo "bare window:  median ${bare_ms} ms, peak ${bare_kb} kB"
echo "Norvela:      median ${norvela_ms} ms, peak ${norvela_kb} kB"
awk -v a="$norvela_ms" -v b="$bare_ms" -v ma="$norvela_kb" -v mb="$bare_kb" \
    'BEGIN { printf "ratio %.2fx, %+.1f MB\n", a / b, (ma - mb) / 1024 }'
