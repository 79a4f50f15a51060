#!/usr/bin/env bash
# Runs a command under an Xvfb server of its own (a free display number chosen
# by Xvfb itself, so parallel tests never collide). Fails when Xvfb is missing.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with-xvfb: Xvfb no está instalado (paquete xvfb)" >&2
  exit 1
fi
tmp=$(mktemp -d)
mkfifo "$tmp/display"
Xvfb -displayfd 3 -screen 0 "${FENDRO_XVFB_SCREEN:-1600x1000x24}" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/log" &
xpid=$!
if ! read -r -t 15 num <"$tmp/display"; then
  echo "with-xvfb: Xvfb no arrancó" >&2
  cat "$tmp/log" >&2
  kill "$xpid" 2>/dev/null
  rm -rf "$tmp"
  exit 1
fi
export DISPLAY=":$num"
"$@"
rc=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
rm -rf "$tmp"
exit $rc
