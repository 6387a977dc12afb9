# Parsing a 10 MB settings file: the library's parser against xmllint --noout (native, same file)
# and against the platform's XML DOM under Wine. Prints seconds (best of 5) and the ratios.
set -u
. "$(dirname "$0")/../scripts/wine-env.sh"
dir="$ZELVN_BUILD/benchdata"; mkdir -p "$dir"
f="$dir/settings10.xml"; wf="$(winepath -w "$f")"
[ -s "$f" ] || wine "$ZELVN_BIN/xmlbench.exe" gen "$wf" 10 || exit 1
echo "file: $(stat -c %s "$f") bytes"
ours=$(wine "$ZELVN_BIN/xmlbench.exe" parse "$wf" 5 | tr -d '\r' | awk '/seconds/{print $2}')
best=""
for i in 1 2 3 4 5; do
  s=$(date +%s.%N); /usr/bin/xmllint --noout "$f" || exit 1; e=$(date +%s.%N)
  t=$(echo "$e - $s" | bc -l); if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
done
ms=$(wine "$ZELVN_BIN/xmlbench.exe" msxml "$wf" 3 | tr -d '\r' | awk '/seconds/{print $2}')
printf 'ours %.4f s (%.1f MB/s)\nxmllint --noout %.4f s\nmsxml %s s\n' "$ours" "$(echo "10 / $ours" | bc -l)" "$best" "${ms:-n/a}"
printf 'ratio xmllint/ours %.2f (target >= 1.5)\n' "$(echo "$best / $ours" | bc -l)"
[ -n "$ms" ] && printf 'ratio msxml/ours %.2f\n' "$(echo "$ms / $ours" | bc -l)"
exit 0
