# Parsing a 10 MB settings file (UTF-16) with the library's ReadTreeFromFile (under Wine), against
# native pugixml on the same file (read whole, parse into a document, free; target: at most 2
# times its time), native xmllint --noout and the platform's XML DOM under Wine.
# Both "first run" (fresh memory: each program's first parse) and "best" (best of 5 in one
# process) are shown, and where the time goes.
set -u
. "$(dirname "$0")/../scripts/wine-env.sh"
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$ZELVN_BUILD/benchdata"; mkdir -p "$dir"
f="$dir/settings10.xml"; wf="$(winepath -w "$f")"
[ -s "$f" ] || wine "$ZELVN_BIN/xmlbench.exe" gen "$wf" 10 || exit 1
peer="$ZELVN_BUILD/native/pugipeer"
if [ ! -x "$peer" ] || [ "$root/bench/pugipeer/pugipeer.cpp" -nt "$peer" ]; then
  mkdir -p "$(dirname "$peer")"
  g++ -O2 -o "$peer" "$root/bench/pugipeer/pugipeer.cpp" -lpugixml || exit 1
fi
echo "file: $(stat -c %s "$f") bytes"
val() { awk -v k="$1" '$1 == k {print $2}'; }
min() { echo "$1 $2" | awk '{print ($1 < $2 || $2 == "") ? $1 : $2}'; }
ours=""; oursFirst=""; pugi=""; pugiFirst=""
# Three rounds taken in turn, so that a busy moment of the machine falls on both sides.
for r in 1 2 3; do
  o="$(wine "$ZELVN_BIN/xmlbench.exe" parse "$wf" 5 | tr -d '\r')" || { echo "xmlbench failed"; exit 1; }
  p="$("$peer" "$f" 5)" || { echo "pugixml failed"; exit 1; }
  ours=$(min "$(echo "$o" | val seconds)" "$ours"); oursFirst=$(min "$(echo "$o" | val first)" "$oursFirst")
  pugi=$(min "$(echo "$p" | val seconds)" "$pugi"); pugiFirst=$(min "$(echo "$p" | val first)" "$pugiFirst")
  [ $r = 3 ] && { echo "ours    $(echo "$o" | grep breakdown)"; echo "pugixml $(echo "$p" | grep breakdown)"; }
done
best=""
for i in 1 2 3; do
  s=$(date +%s.%N); /usr/bin/xmllint --noout "$f" || exit 1; e=$(date +%s.%N)
  best=$(min "$(echo "$e - $s" | bc -l)" "$best")
done
ms=$(wine "$ZELVN_BIN/xmlbench.exe" msxml "$wf" 3 | tr -d '\r' | val seconds)
printf 'ours %.4f s best, %.4f s first run (%.1f MB/s)\n' "$ours" "$oursFirst" "$(echo "10 / $ours" | bc -l)"
printf 'pugixml %.4f s best, %.4f s first run\n' "$pugi" "$pugiFirst"
printf 'xmllint --noout %.4f s\nmsxml %s s\n' "$best" "${ms:-n/a}"
printf 'ratio ours/pugixml %.2f best, %.2f first run (target <= 2)\n' "$(echo "$ours / $pugi" | bc -l)" \
  "$(echo "$oursFirst / $pugiFirst" | bc -l)"
printf 'ratio xmllint/ours %.2f (target >= 1.5)\n' "$(echo "$best / $ours" | bc -l)"
[ -n "$ms" ] && printf 'ratio msxml/ours %.2f\n' "$(echo "$ms / $ours" | bc -l)"
exit 0
