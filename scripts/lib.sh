# Shared by the project's scripts. Sourced, never run.
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
: "${ZELVN_BUILD:=$ROOT/build}"
export ZELVN_BUILD
# Paths inside the tree are hashed relative to it, so work trees hit one another's ccache entries.
export CCACHE_BASEDIR="$ROOT"

need_packages() {
  local missing=()
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
  command -v x86_64-w64-mingw32-windres >/dev/null || missing+=(binutils-mingw-w64-x86-64)
  command -v cmake >/dev/null || missing+=(cmake)
  command -v wine >/dev/null || missing+=(wine wine64)
  command -v Xvfb >/dev/null || missing+=(xvfb)
  [ -f /usr/src/googletest/CMakeLists.txt ] || missing+=(googletest)
  command -v python3 >/dev/null || missing+=(python3)
  command -v xmllint >/dev/null || missing+=(libxml2-utils)
  command -v openssl >/dev/null || missing+=(openssl)
  command -v bc >/dev/null || missing+=(bc)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null && apt-get install -y -qq "${missing[@]}" >/dev/null || {
      echo "apt-get install failed" >&2; return 1; }
  fi
}

build_all() {
  local type="${ZELVN_BUILD_TYPE:-Release}"
  if [ ! -f "$ZELVN_BUILD/CMakeCache.txt" ]; then
    local launcher=()
    # Work trees of one machine share compiled objects when ccache is there (never required).
    command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$ROOT" -B "$ZELVN_BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" >"$ZELVN_BUILD.configure.log" 2>&1 || { cat "$ZELVN_BUILD.configure.log"; return 1; }
  fi
  # One build at a time on this machine: parallel work trees queue here, first come first served
  # (flock alone lets a late waiter overtake an early one again and again).
  build_queue_run flock /tmp/zelvn-build.lock cmake --build "$ZELVN_BUILD" -j"$(nproc)" "$@"
}

build_queue_run() {
  local q=/tmp/zelvn-build-queue rc first
  mkdir -p "$q"
  local ticket="$q/$(date +%s%N).$BASHPID"
  : >"$ticket"
  while :; do
    first="$(ls "$q" | sort | head -n 1)"
    [ -z "$first" ] && break
    [ "$q/$first" = "$ticket" ] && break
    kill -0 "${first##*.}" 2>/dev/null || { rm -f "$q/$first"; continue; }
    sleep 1
  done
  "$@"; rc=$?
  rm -f "$ticket"
  return $rc
}

# Xvfb, one persistent wineserver and a prepared prefix. Services that the first Wine process
# starts inherit its streams and live as long as the server, so that first process runs detached.
XPID=""
session_start() {
  . "$ROOT/scripts/wine-env.sh"
  mkdir -p "$ZELVN_BUILD"
  rm -f "$ZELVN_BUILD/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$ZELVN_BUILD/display" </dev/null >"$ZELVN_BUILD/xvfb.log" 2>&1 &
  XPID=$!
  local i=0
  while [ ! -s "$ZELVN_BUILD/display" ]; do sleep 0.1; i=$((i+1)); [ $i -gt 100 ] && { echo "Xvfb did not start" >&2; return 1; }; done
  export DISPLAY=":$(cat "$ZELVN_BUILD/display")"
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  if [ ! -e "$WINEPREFIX/.ready" ]; then
    wineboot -i </dev/null >"$ZELVN_BUILD/wineboot.log" 2>&1
    wine regedit /S "$(winepath -w "$ROOT/scripts/prefix.reg")" </dev/null >/dev/null 2>&1
    local d f
    for d in Desktop Documents Downloads Music Pictures Videos; do
      f="$WINEPREFIX/drive_c/users/$(id -un)/$d"
      if [ -L "$f" ]; then rm "$f"; mkdir "$f"; fi
    done
    touch "$WINEPREFIX/.ready"
  fi
  wine cmd /c exit </dev/null >/dev/null 2>&1
}

session_stop() {
  . "$ROOT/scripts/wine-env.sh"
  wineserver -k >/dev/null 2>&1
  [ -n "$XPID" ] && kill "$XPID" 2>/dev/null
  XPID=""
}
