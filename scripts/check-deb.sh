#!/usr/bin/env bash
# Checks by hand that the Debian package installs and starts on a fresh Debian 12: installs it
# with apt into a new minimal bookworm chroot without recommended packages, so that only its
# declared dependencies come in, then starts it on the offscreen platform and on an X server
# (Xvfb, with the normal xcb plugin) and expects it still running after 5 seconds.
# Needs root, debootstrap and xvfb, and takes a few minutes: it is not part of test.sh.
# Usage: scripts/check-deb.sh build/velmora_*.deb
set -euo pipefail
deb=$(realpath "$1")
root=$(mktemp -d)
display=:$((200 + $$ % 100))
xvfb=

cleanup() {
    [ -z "$xvfb" ] || kill "$xvfb"
    for m in tmp/.X11-unix dev/pts dev proc; do
        if mountpoint -q "$root/$m"; then umount "$root/$m"; fi
    done
    # Never delete through a mount that is still there.
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
        echo "left $root in place: something is still mounted under it" >&2
    else
        rm -rf "$root"
    fi
}
trap cleanup EXIT

echo "debootstrap bookworm into $root"
debootstrap --variant=minbase bookworm "$root" >/dev/null
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
cp "$deb" "$root/tmp/"
chroot "$root" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")"

Xvfb "$display" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do
    [ -S "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
done

# timeout's status 124 means the program was still running when it was stopped.
start() {
    local rc=0
    chroot "$root" env "$@" sh -c 'cd /tmp && timeout 5 velmora' || rc=$?
    if [ "$rc" -ne 124 ]; then
        echo "FAIL: velmora with $* ended on its own with status $rc" >&2
        exit 1
    fi
    echo "ok: velmora with $* still running after 5 seconds"
}
start QT_QPA_PLATFORM=offscreen
start DISPLAY="$display"
