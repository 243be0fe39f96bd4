#!/bin/bash
# Runs a Windows program under Wine on a display and in a prefix of its own,
# for tests that open windows and drive them:
#
#   session.sh PREFIX PROGRAM.exe [ARGUMENT...]
#
# The session's prefix is a copy of PREFIX (hard links, with the registry
# files copied for real, since Wine replaces those and nothing else), so it
# has a wineserver of its own: the Win32 desktop, the foreground window and
# the keyboard focus are this session's alone, whatever runs beside it. The
# display is an Xvfb on a free number. When the program ends, so does
# everything else of the session: `wineserver -k` ends every process of its
# prefix, then the Xvfb ends and the copy is removed (QIRO_WINE_KEEP=1
# keeps it and says where). The exit status is the program's; its output
# has LF line ends.
set -u

prefix=$(realpath -m "$1")
shift
here=$(dirname "$0")
sh "$here/prefix.sh" --if-missing "$prefix" >&2 || exit 1

session=$(mktemp -d "$(dirname "$prefix")/session.XXXXXX") || exit 1
xvfb=
end_session() {
  WINEPREFIX="$session/prefix" wineserver -k 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  if [ "${QIRO_WINE_KEEP:-}" = 1 ]; then echo "session kept in $session" >&2; else rm -rf "$session"; fi
}
trap end_session EXIT
trap 'exit 143' TERM INT

# Console tests beside this one make and remove temporary files in the
# prefix while it is copied: a file that vanished on the way is no loss.
if ! errors=$(LC_ALL=C cp -al "$prefix" "$session/prefix" 2>&1); then
  if printf '%s\n' "$errors" | grep -qv 'No such file or directory'; then
    printf '%s\n' "$errors" >&2
    exit 1
  fi
fi
for registry in "$prefix"/*.reg; do
  cp --remove-destination "$registry" "$session/prefix/" || exit 1
done

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$session/display" \
  </dev/null >/dev/null 2>"$session/xvfb.log" &
xvfb=$!
until [ -s "$session/display" ]; do
  kill -0 "$xvfb" 2>/dev/null || { echo "session.sh: Xvfb did not start" >&2; cat "$session/xvfb.log" >&2; exit 1; }
  sleep 0.05
done

. "$here/environment.sh"
wine_environment "$session/prefix"
export DISPLAY=":$(head -n 1 "$session/display")"
unset WAYLAND_DISPLAY
wine "$@" 2> >(sed -u 's/\r$//' >&2) | sed -u 's/\r$//'
exit "${PIPESTATUS[0]}"
