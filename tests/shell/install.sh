#!/usr/bin/env bash
# What `make install` runs (cmake --install) lays out exactly the expected
# files under DESTDIR and the prefix; the desktop entry and the AppStream file
# validate; the installed program, started from there, shows its window with
# the icon theme's icon.
source "$(dirname "$0")/lib.sh"

dest="$WORK/dest"
DESTDIR="$dest" cmake --install "$CLAVORA_BUILD_DIR" --prefix /opt/clavora-test >"$WORK/install.out" 2>&1 ||
    fail "cmake --install failed"
[ "$(cd "$dest" && find . -mindepth 1 -maxdepth 2 -printf '%P\n' | sort)" = $'opt\nopt/clavora-test' ] ||
    fail "files outside DESTDIR/prefix: $(cd "$dest" && find . -maxdepth 3)"
check_installed_tree "$dest/opt/clavora-test"
pass "DESTDIR and prefix respected; $(expected_install_files | wc -l) files; desktop entry and AppStream file valid"

start_x
use_private_home
check_installed_window "$dest/opt/clavora-test/bin/clavora"
pass "the installed program shows its window with the icon theme's images"
