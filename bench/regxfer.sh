# Export and import of a product key with 20,000 values: zelvtool export/import against
# regedit /E and regedit /S of the same key, each as one process run, best of 3.
set -u
. "$(dirname "$0")/../scripts/wine-env.sh"
dir="$ZELVN_BUILD/benchdata"; mkdir -p "$dir"
parent='HKCU\Software\Korvath\ZelvaneBench'; full='HKEY_CURRENT_USER\Software\Korvath\ZelvaneBench\Zelvane'
tool="$ZELVN_BIN/zelvtool.exe"
wine reg delete "$parent" /f >/dev/null 2>&1
wine "$ZELVN_BIN/xmlbench.exe" fill "$parent" 20000 || exit 1
xml="$(winepath -w "$dir/regxfer.xml")"; reg="$(winepath -w "$dir/regxfer.reg")"
best() { sort -g | head -1; }
timed() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1 || echo "failed: $*" >&2; e=$(date +%s.%N); echo "$e - $s" | bc -l; }
ex=$(for i in 1 2 3; do timed wine "$tool" export "$xml" --key "$parent"; done | best)
rx=$(for i in 1 2 3; do timed wine regedit /E "$reg" "$full"; done | best)
im=$(for i in 1 2 3; do timed wine "$tool" import "$xml" --key "$parent"; done | best)
ri=$(for i in 1 2 3; do wine reg delete "$parent\\Zelvane" /f >/dev/null 2>&1; timed wine regedit /S "$reg"; done | best)
base=$(for i in 1 2 3; do timed wine cmd /c exit; done | best)
echo "files: $(stat -c %s "$dir/regxfer.xml") bytes settings, $(stat -c %s "$dir/regxfer.reg") bytes .reg"
printf 'process start (cmd /c exit) %.3f s\n' "$base"
printf 'export: zelvtool %.3f s, regedit /E %.3f s, ratio %.2f (target <= 0.5)\n' "$ex" "$rx" "$(echo "$ex / $rx" | bc -l)"
printf 'import: zelvtool %.3f s, regedit /S %.3f s, ratio %.2f (target <= 0.5)\n' "$im" "$ri" "$(echo "$im / $ri" | bc -l)"
wine reg delete "$parent" /f >/dev/null 2>&1
exit 0
