# Shared by the scripts that work in minimal Debian roots (fresh-root, try-package,
# cross-generations): the file systems a root needs while programs run in it, and running a
# command inside one. Sourced, not run; needs root.

root_mounts=()
unmount_roots() {
  for ((i = ${#root_mounts[@]} - 1; i >= 0; i--)); do umount -l "${root_mounts[i]}" 2>/dev/null || true; done
}
trap unmount_roots EXIT
root_bind() { mkdir -p "$1$2"; mount "${@:3}" "$1$2"; root_mounts+=("$1$2"); }

# proc, sys, dev and a shared-memory tmpfs (SQLite's WAL index and Qt need it) inside root $1.
# The root's compiler cache lives outside it and outside the checkout (OKUVAN_ROOTS_CACHE, by default
# /var/cache/okuvan-roots, one folder per root name), so a root made anew from a clean clone keeps it.
mount_system() {
  local cache="${OKUVAN_ROOTS_CACHE:-/var/cache/okuvan-roots}/$(basename "$1")"
  root_bind "$1" /proc -t proc proc
  root_bind "$1" /sys -t sysfs sys
  root_bind "$1" /dev --bind /dev
  root_bind "$1" /dev/pts --bind /dev/pts
  root_bind "$1" /dev/shm -t tmpfs shm
  mkdir -p "$cache"
  root_bind "$1" /root/.cache/ccache --bind "$cache"
}

# Runs the shell command $2 inside root $1 with a clean environment, offscreen.
inside() {
  chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 CI="${CI:-}" \
    QT_QPA_PLATFORM=offscreen bash -c "$2"
}
