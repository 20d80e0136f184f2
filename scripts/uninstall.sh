#!/bin/bash
# Removes what scripts/install.sh put in place for DRIVE/ (DRIVE ends in '/'):
#   uninstall.sh DRIVE/ [--settings] [--catalogue]
# The programs, the help file, the local web page, the menu entries and the
# icons go; the sample catalogue goes while it is still the sample. Kept
# unless asked: the settings store (--settings removes it) and a catalogue
# that is not the installed sample (--catalogue removes it). Folders go only
# when nothing else is left in them.
set -euo pipefail
# Some callers (CI, service managers) start us without HOME.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"

usage() {
    echo "usage: uninstall.sh DRIVE/ [--settings] [--catalogue]" >&2
    exit 2
}

drive=${1:-}
[ -n "$drive" ] || usage
shift
remove_settings=0
remove_catalogue=0
for option in "$@"; do
    case "$option" in
    --settings) remove_settings=1 ;;
    --catalogue) remove_catalogue=1 ;;
    *) usage ;;
    esac
done
case "$drive" in */) ;; *) drive="$drive/" ;; esac
pump="${drive}Pump"
data=${XDG_DATA_HOME:-$HOME/.local/share}
config=${XDG_CONFIG_HOME:-$HOME/.config}
manifest="$pump/.installed-files"
catalogue="$pump/Database/db_Norvela.sqlite"
stamp="$pump/Database/.db_Norvela.sample.sha256"

if [ ! -d "$pump" ]; then
    echo "uninstall.sh: nothing is installed at $pump" >&2
    exit 1
fi

if [ -f "$manifest" ]; then
    mapfile -t files <"$manifest"
else
    # A set-up from before the manifest: the files it is known to install.
    files=("$pump/Bin/Norvela" "$pump/Bin/Varnetta" "$pump/Bin/norvela-select" "$pump/Bin/norvela.svg"
        "$pump/Help/Norvela.html" "$pump/mysite/default.html"
        "$data/applications/norvela.desktop" "$data/applications/varnetta.desktop"
        "$data/icons/hicolor/scalable/apps/norvela.svg")
fi

remove() {
    if [ -f "$1" ] || [ -L "$1" ]; then
        rm -f -- "$1"
        echo "removed $1"
    fi
}

for file in "${files[@]}"; do
    case "$file" in
    "$catalogue" | "$stamp" | "$manifest") ;;
    # Only the set-up's own places: a damaged manifest removes nothing else.
    "$pump"/* | "$data"/applications/* | "$data"/icons/*) remove "$file" ;;
    *) echo "uninstall.sh: left $file alone: not a place the set-up installs to" >&2 ;;
    esac
done

if [ -f "$catalogue" ]; then
    sum=$(sha256sum "$catalogue" | cut -d' ' -f1)
    if { [ -f "$stamp" ] && [ "$sum" = "$(cat "$stamp")" ]; } || [ "$remove_catalogue" = 1 ]; then
        remove "$catalogue"
    else
        echo "kept the catalogue at $catalogue: it is not the sample the set-up installed (--catalogue removes it)"
    fi
fi
remove "$stamp"

store="$config/Norvela1/HKEY_CURRENT_USER.reg"
if [ "$remove_settings" = 1 ]; then
    remove "$store"
    rm -f -- "$store.lock"
    rmdir -- "$config/Norvela1" 2>/dev/null || true
elif [ -f "$store" ]; then
    echo "kept the settings store $store (--settings removes it)"
fi

remove "$manifest"
for folder in "$pump/Bin" "$pump/Help" "$pump/mysite" "$pump/Database" "$pump"; do
    [ -d "$folder" ] || continue
    if rmdir -- "$folder" 2>/dev/null; then
        echo "removed $folder/"
    else
        echo "kept $folder/: it holds files the set-up did not put there"
    fi
done
