#!/usr/bin/env bash
# The MSI: its tables, an install under Wine (files, shortcut, the installed
# executable's resources), an upgrade by a newer package, and an uninstall
# that leaves the user's data folder alone.
source "$(dirname "$0")/lib.sh"
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)

msi="$BUILD_WIN/clavora-0.1.0-x64.msi"
[ -f "$msi" ] || fail "$msi is missing (make windows)"

# ---- the package's tables ----------------------------------------------------------
table() { msiinfo export "$msi" "$1" | tr -d '\r'; }
has_row() { table "$1" | grep -qxF "$2" || fail "table $1 has no row: $2"; }
has_row Property "ProductName	Clavora"
has_row Property "ProductVersion	0.1.0"
has_row Property "Manufacturer	zerin"
has_row Property "ALLUSERS	1"
has_row Property "UpgradeCode	{1a5d74a7-6dee-4ee7-80ab-257b0126ba4c}"
has_row Directory "INSTALLDIR	ProgramFiles64Folder	Clavora"
table Upgrade | grep -q "^{1A5D74A7-6DEE-4EE7-80AB-257B0126BA4C}	" || fail "no upgrade of older versions"
table Shortcut | grep -qP "^StartMenuShortcut\tProgramMenuFolder\tClavora\tStartMenuEntry\t\[INSTALLDIR\]clavora\.exe\t" ||
    fail "no Start-menu shortcut named Clavora to clavora.exe"
has_row MsiShortcutProperty "AppUserModelID	StartMenuShortcut	System.AppUserModel.ID	org.zerin.clavora"
files=$(table File | tail -n +4 | cut -f3 | sort | tr '\n' ' ')
[ "$files" = "WebView2Loader.dll clavora.exe " ] || fail "the package holds: $files"
msiinfo suminfo "$msi" | grep -q "^Template: x64;1033" || fail "not an x64 package"
pass "the package's tables name the product, the folder, the shortcut and the upgrade code"

# ---- install -------------------------------------------------------------------------
program="$WINEPREFIX/drive_c/Program Files/Clavora"
# A run that failed half-way may have left a copy installed: start from a new prefix then.
[ -e "$program" ] && rm -f "$WINEPREFIX/.clavora-ready"
start_wine
# Windows puts a per-machine shortcut in the common Start menu; Wine's
# installer puts it in the user's.
shortcuts=("$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Clavora.lnk"
           "$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Clavora.lnk")
shortcut_exists() { [ -f "${shortcuts[0]}" ] || [ -f "${shortcuts[1]}" ]; }
data="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Local/org.zerin.clavora"
wine msiexec /i "$(winpath "$msi")" /qn >"$WORK/install.out" 2>&1 || fail "msiexec /i failed"
[ -f "$program/clavora.exe" ] || fail "clavora.exe is not in Program Files\\Clavora"
[ -f "$program/WebView2Loader.dll" ] || fail "WebView2Loader.dll is not beside clavora.exe"
shortcut_exists || fail "no Start-menu shortcut"
pass "msiexec installs into Program Files\\Clavora with a Start-menu shortcut"

# ---- what the installed executable carries -----------------------------------------------
exe="$program/clavora.exe"
wrestool -x --raw --type=16 "$exe" >"$WORK/version.bin" || fail "no version information"
python3 - "$WORK/version.bin" <<'PY' || fail "the version information is wrong"
import struct, sys
data = open(sys.argv[1], "rb").read()
fixed = data.index(struct.pack("<I", 0xFEEF04BD))
file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, fixed + 8)
assert (file_ms, file_ls, product_ms, product_ls) == (0x00000001, 0, 0x00000001, 0), "not 0.1.0.0"
text = data.decode("utf-16-le", errors="replace")
def value(key):
    at = text.index(key + "\0")
    rest = text[at + len(key):].lstrip("\0")
    return rest[: rest.index("\0")]
expected = {"CompanyName": "zerin", "FileDescription": "Clavora", "ProductName": "Clavora",
            "FileVersion": "0.1.0", "ProductVersion": "0.1.0", "PackageKind": "MSI"}
for key, want in expected.items():
    got = value(key)
    assert got == want, f"{key} is {got!r}, not {want!r}"
PY
pass "version 0.1.0.0, company, description, product and the package kind MSI"

wrestool -x --raw --type=24 "$exe" >"$WORK/manifest.xml" || fail "no manifest"
grep -q 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' "$WORK/manifest.xml" ||
    fail "the manifest does not ask for common controls 6"
grep -q '>PerMonitorV2' "$WORK/manifest.xml" || fail "the manifest does not declare per-monitor DPI awareness"
grep -q '<activeCodePage[^>]*>UTF-8<' "$WORK/manifest.xml" || fail "the manifest does not make UTF-8 the code page"
icons=$(wrestool -l --type=3 "$exe" | wc -l)
[ "$icons" -eq 3 ] || fail "the icon group has $icons images, not 3"
pass "manifest (common controls 6, per-monitor DPI, UTF-8) and the 16/32/48 icon"

# ---- upgrade -------------------------------------------------------------------------------
# The same files as version 0.1.1: the newer package replaces the older one.
newer="$WORK/clavora-0.1.1-x64.msi"
(cd "$BUILD_WIN/msi-stage" && wixl -a x64 -o "$newer" -D Version=0.1.1 -D ExePath=clavora.exe \
    -D LoaderPath=WebView2Loader.dll -D IconPath=clavora.ico "$SOURCE/packaging/windows/clavora.wxs") \
    >"$WORK/wixl.out" 2>&1 || fail "cannot build a newer package"
wine msiexec /i "$(winpath "$newer")" /qn >"$WORK/upgrade.out" 2>&1 || fail "msiexec /i of the newer package failed"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' >"$WORK/products.out"
count=$(grep -c "DisplayName.*Clavora" "$WORK/products.out")
[ "$count" -eq 1 ] || fail "$count Clavora products are installed after the upgrade"
grep -q "DisplayVersion.*0\.1\.1" "$WORK/products.out" || fail "the installed product is not 0.1.1"
[ -f "$program/clavora.exe" ] || fail "the upgrade lost clavora.exe"
pass "a newer package replaces the older one"

# ---- uninstall -----------------------------------------------------------------------------
mkdir -p "$data"
echo '{"progress": true}' >"$data/kept.json"
wine msiexec /x "$(winpath "$newer")" /qn >"$WORK/uninstall.out" 2>&1 || fail "msiexec /x failed"
[ ! -e "$program/clavora.exe" ] || fail "clavora.exe is still there"
! shortcut_exists || fail "the Start-menu shortcut is still there"
[ -f "$data/kept.json" ] || fail "uninstalling removed the user's data folder"
rm -rf "$data"
pass "uninstalling removes the program and keeps the user's data folder"
