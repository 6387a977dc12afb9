# Sourced by every script that runs Wine: one private prefix per build folder.
: "${ZELVN_BUILD:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build}"
export ZELVN_BUILD
export WINEPREFIX="$ZELVN_BUILD/wineprefix"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL="${ZELVN_LC_ALL:-C.UTF-8}" TZ=UTC WINEARCH=win64
unset http_proxy HTTP_PROXY https_proxy HTTPS_PROXY
