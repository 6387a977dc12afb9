#!/usr/bin/env bash
# The library's folders depend one way: a folder includes headers of its own level or below, never above.
# Levels: foundation; settings and files; threads and system; shell and ui; net and images.
set -u
root="$1"
level() {
  case "$1" in
    foundation) echo 0 ;; settings|files) echo 1 ;; threads|system) echo 2 ;; shell|ui) echo 3 ;;
    net|images) echo 4 ;; *) echo -1 ;;
  esac
}
fail=0 checked=0
for dir in foundation settings files threads system shell ui net images; do
  own=$(level "$dir")
  for f in "$root/$dir"/*.h "$root/$dir"/*.cpp; do
    [ -e "$f" ] || continue
    checked=$((checked + 1))
    while IFS= read -r inc; do
      other=$(level "$inc")
      [ "$other" -lt 0 ] && continue
      if [ "$other" -gt "$own" ]; then
        echo "${f#$root/} includes $inc/, a higher folder"
        fail=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z]*\)\/.*/\1/p' "$f" | sort -u)
  done
done
[ $fail -eq 0 ] && echo "layering ok: $checked files"
exit $fail
