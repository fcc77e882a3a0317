#!/usr/bin/env bash
# Runs a command as root in a throwaway copy of this machine: a private mount namespace whose root
# is an overlay over /, its changes kept on a tmpfs that ends with the namespace. What the command
# installs, edits or removes outside the shared folders never reaches the machine, and two runs
# at once do not see each other's changes. /proc, /sys and /dev are the machine's; the shared
# folders (absolute paths) are the machine's own too, for the command's files and sockets.
#   throwaway_root.sh SCRATCH SHARED_FOLDER... -- COMMAND [ARGUMENT...]
# SCRATCH is an empty folder of the caller's for the overlay's own files. The command runs in the
# current folder. Exits 77 with the reason when no such root can be made (not root, no mount
# namespaces or overlays here); otherwise with the command's status.
set -euo pipefail
scratch=$1
shift
shared=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    shared+=("$1")
    shift
done
[ "${1:-}" = -- ] || { echo "usage: throwaway_root.sh SCRATCH SHARED... -- COMMAND" >&2; exit 2; }
shift
[ $# -gt 0 ] || { echo "throwaway_root.sh: no command" >&2; exit 2; }

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: a throwaway root needs root"
    exit 77
fi
if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "SKIP: no private mount namespace can be made here"
    exit 77
fi

exec unshare --mount --propagation private -- bash -c '
    set -euo pipefail
    scratch=$1 count=$2
    shift 2
    shared=("${@:1:count}")
    shift "$count"
    skip() { echo "SKIP: $*"; exit 77; }
    mount -t tmpfs -o mode=0700 velto-throwaway "$scratch" || skip "no tmpfs for the overlay"
    mkdir "$scratch/upper" "$scratch/work" "$scratch/root"
    root=$scratch/root
    mount -t overlay velto-throwaway -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$root" ||
        skip "no overlay over / here"
    for m in /proc /sys /dev; do
        mount --rbind "$m" "$root$m"
    done
    for d in "${shared[@]}"; do
        mkdir -p "$root$d"
        mount --bind "$d" "$root$d"
    done
    exec chroot "$root" env -C "$PWD" "$@"
' throwaway "$scratch" "${#shared[@]}" "${shared[@]}" "$@"
