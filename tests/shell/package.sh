#!/usr/bin/env bash
# What `make package` runs (cpack) builds one .deb: its control fields, the
# dependencies computed from the executable, exactly the expected files owned
# by root, and, unpacked into a folder, a program that shows its window.
source "$(dirname "$0")/lib.sh"

cpack --config "$CLAVORA_BUILD_DIR/CPackConfig.cmake" -G DEB -B "$WORK/pkg" >"$WORK/cpack.out" 2>&1 ||
    fail "cpack failed: $(tail -n 20 "$WORK/cpack.out")"
debs=("$WORK"/pkg/*.deb)
[ "${#debs[@]}" = 1 ] && [ "$(basename "${debs[0]}")" = clavora_0.1.0_amd64.deb ] ||
    fail "expected clavora_0.1.0_amd64.deb, found: $(ls "$WORK/pkg")"
deb=${debs[0]}

field() { dpkg-deb --field "$deb" "$1"; }
for c in "Package|clavora" "Version|0.1.0" "Architecture|amd64" "Section|education"; do
    [ "$(field "${c%%|*}")" = "${c#*|}" ] || fail "${c%%|*} is '$(field "${c%%|*}")', expected '${c#*|}'"
done
for name in Maintainer Homepage Description Installed-Size; do
    [ -n "$(field "$name")" ] || fail "no $name"
done
depends=$(field Depends)
# Computed from the executable: the libraries it links, with versions.
for lib in libwebkit2gtk-4.1-0 libgtk-3-0 libglib2.0-0 libbrotli1 libc6 libstdc++6; do
    [[ ", $depends" == *", $lib (>= "* ]] || fail "Depends lacks $lib with a version: $depends"
done
pass "control fields; Depends: $depends"

listing=$(dpkg-deb --contents "$deb")
files=$(awk '$1 !~ /^d/ {print $6}' <<<"$listing" | sed 's|^\./usr/||' | LC_ALL=C sort)
[ "$files" = "$(expected_install_files | LC_ALL=C sort)" ] ||
    fail "package files differ:$(diff <(expected_install_files | LC_ALL=C sort) <(echo "$files") | sed 's/^/ /')"
[ -z "$(awk '$2 != "root/root"' <<<"$listing")" ] || fail "files not owned by root: $(awk '$2 != "root/root"' <<<"$listing")"
grep -q '^-rwxr-xr-x .* \./usr/bin/clavora$' <<<"$listing" || fail "usr/bin/clavora is not mode 755"
pass "contents: $(wc -l <<<"$files") files under /usr, owned by root"

root="$WORK/root"
dpkg-deb -x "$deb" "$root" || fail "the package does not unpack"
check_installed_tree "$root/usr"
file -b "$root/usr/bin/clavora" | grep -q ', stripped' || fail "the executable is not stripped"

start_x
use_private_home
check_installed_window "$root/usr/bin/clavora"
pass "unpacked, it shows its window with the icon theme's images"

echo "figures: package $(stat -c %s "$deb") bytes, installed size $(field Installed-Size) KiB"
