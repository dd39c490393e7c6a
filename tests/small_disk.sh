# A small disk of a test's own, for what a nearly full disk does: a 24 MiB
# tmpfs at $DISK ($WORK/disk), filled to a given free space. Sourced by a test
# after its lib.sh (WORK and fail come from there). Mounting needs root: a
# test without it ends with status 77, which ctest counts as skipped.

DISK="$WORK/disk"
mkdir -p "$DISK"
if [ "$(id -u)" != 0 ] || ! mount -t tmpfs -o size=24m,mode=0755 tmpfs "$DISK" 2>"$WORK/mount.log"; then
    echo "SKIP: cannot mount a tmpfs here (needs root and mount rights): $(cat "$WORK/mount.log" 2>/dev/null)"
    rm -rf "$WORK"
    exit 77
fi

# The test's trap calls this once its programs are gone.
unmount_small_disk() { umount "$DISK" 2>/dev/null || umount -l "$DISK"; }

free_bytes() { echo $(( $(stat -f -c '%a * %S' "$DISK") )); }

# Leaves about $1 KiB free on the disk with one filler file. A running program
# may take a block between the reading and the filling: then again.
fill_to() {
    local size
    for _ in 1 2 3 4 5; do
        rm -f "$DISK/filler"
        size=$(( $(free_bytes) - $1 * 1024 ))
        [ "$size" -le 0 ] || fallocate -l "$size" "$DISK/filler" 2>/dev/null && break
    done
    [ "$(free_bytes)" -le $(( $1 * 1024 + 4096 )) ] || fail "could not fill the disk to $1 KiB free ($(free_bytes))"
}
