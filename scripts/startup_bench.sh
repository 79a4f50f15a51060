#!/usr/bin/env bash
# The whole start of the program, measured: starts the Release build under
# an Xvfb of its own N times (each in a fresh folder, so no preferences or
# recovery files of another run count), reads from each run's Fendro.log the
# time the program took from its start to its first frame, closes the window
# as a window manager does and waits for a clean exit, then prints the
# minimum, median and maximum; then the same for the processor time the
# main thread had used by that frame (from the start-up trace, which each run
# writes to its own standard error): on a busy machine the wall clock also
# counts the time other programs had the processor, this figure much less;
# last the same two for the window's step alone (the window system loading
# the graphics driver and making the OpenGL context), the share of the start
# that is not the program's own. While a run starts, the script itself only
# waits: it starts no process until the first frame is logged.
#
#   scripts/startup_bench.sh [runs] [program]
#
# runs: 10 by default; program: build/rel/fendro by default (build it with
# `cmake --build build/rel --target fendro`). FENDRO_STARTUP_TRACE=1 in the
# environment also prints each run's start-up steps (the window's opening and
# the first frame's end included). Prefix with
# `taskset -c ...` to keep it off busy cores.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
program=${2:-$here/build/rel/fendro}
case $runs in '' | *[!0-9]*) echo "startup_bench: el número de arranques no es válido: $runs" >&2; exit 2 ;; esac
if [ ! -x "$program" ]; then
  echo "startup_bench: no está el programa $program" >&2
  exit 2
fi
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "startup_bench: falta $tool" >&2; exit 2; }
done

work=$(mktemp -d)
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# An Xvfb on a free display of its own.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
if ! read -r -t 15 num <"$work/display"; then
  echo "startup_bench: Xvfb no arrancó" >&2
  exit 1
fi
export DISPLAY=":$num"

# Closes a window the way a window manager's close button does
# (WM_DELETE_WINDOW), so that the program quits through its own quit check.
close_window() {
  python3 - "$1" <<'EOF'
import ctypes, ctypes.util, sys
x = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
if not d:
    sys.exit(1)
ev = Event()
ev.xclient.type = 33  # ClientMessage
ev.xclient.window = int(sys.argv[1])
ev.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.xclient.format = 32
ev.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
ok = x.XSendEvent(d, int(sys.argv[1]), 0, 0, ctypes.byref(ev))
x.XFlush(d)
x.XCloseDisplay(d)
sys.exit(0 if ok else 1)
EOF
}

# A pipe held open for reading and writing, which nobody writes: a read on
# it with a time-out is a pause that starts no process.
mkfifo "$work/tick"
exec 5<>"$work/tick"
pause() {
  local tick
  read -r -t "$1" -u 5 tick 2>/dev/null
  return 0
}

# Waits up to 30 s for the first-frame line in the run's log and sets line
# to "Primer fotograma a los 0.312 s" (empty when the program ended or the
# time ran out first). The log is read as it grows by the shell itself:
# the wait starts no process, since on the program's own pinned processors
# a grep, a tail and a sleep twenty times a second took about a third of a
# processor (process starts are dear on virtual machines) from the start
# being measured.
wait_first_frame() {
  local log=$1 pid=$2 part="" text="" t opened=""
  line=""
  for ((t = 0; t < 600; t++)); do
    if [ -z "$opened" ] && [ -f "$log" ]; then
      exec 4<"$log" && opened=1
    fi
    if [ -n "$opened" ]; then
      while IFS= read -r -u 4 text; do
        text=$part$text
        part=""
        if [[ $text =~ Primer\ fotograma\ a\ los\ [0-9.]+\ s ]]; then
          line=${BASH_REMATCH[0]}
          exec 4<&-
          return 0
        fi
      done
      # A line not ended yet: the rest comes with the next read.
      part+=$text
    fi
    kill -0 "$pid" 2>/dev/null || break
    pause 0.05
  done
  [ -n "$opened" ] && exec 4<&-
  return 0
}

show_trace=${FENDRO_STARTUP_TRACE:-}
times=()
cpus=()
window_times=()
window_cpus=()
for ((i = 1; i <= runs; i++)); do
  dir="$work/run$i"
  mkdir -p "$dir"
  cp "$program" "$dir/fendro"
  FENDRO_NO_MAXIMIZE=1 FENDRO_STARTUP_TRACE=1 "$dir/fendro" >"$dir/out" 2>"$dir/err" 5<&- &
  pid=$!
  wait_first_frame "$dir/Fendro.log" "$pid"
  if [ -z "$line" ]; then
    echo "startup_bench: el arranque $i no llegó al primer fotograma" >&2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit 1
  fi
  seconds=$(echo "$line" | awk '{print $5}')
  times+=("$seconds")
  [ -n "$show_trace" ] && cat "$dir/err"
  # Close it and wait for a clean exit (code 0).
  win=$(xdotool search --pid "$pid" --name 'Fendro$' 2>/dev/null | head -n 1)
  if [ -z "$win" ] || ! close_window "$win"; then
    echo "startup_bench: no se pudo cerrar la ventana del arranque $i" >&2
    kill "$pid" 2>/dev/null
  fi
  rc=0
  for ((t = 0; t < 200; t++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "startup_bench: el arranque $i no terminó al cerrar la ventana" >&2
    kill "$pid" 2>/dev/null
    rc=1
  fi
  wait "$pid" 2>/dev/null || rc=$?
  [ "$rc" -eq 0 ] || { echo "startup_bench: el arranque $i terminó con el código $rc" >&2; exit 1; }
  # The main thread's processor time at the first frame, from the trace
  # line "arranque: primer fotograma … procesador 0.301 s (proceso …".
  cpu=$(grep -a -o 'primer fotograma .*procesador [0-9.]* s' "$dir/err" 2>/dev/null | tail -n 1 | awk '{print $(NF-1)}')
  [ -n "$cpu" ] && cpus+=("$cpu")
  # The window's step (the window system loading the graphics driver,
  # choosing a framebuffer and making the context): its own time, from the
  # trace line "arranque: ventana y contexto OpenGL 0.412 s (+0.300),
  # procesador 0.301 s …", and the main thread's processor time in it (less
  # that at the end of the step before, "sistema de ventanas").
  read -r wtime wcpu < <(awk '
    { cpu = ""; if (match($0, /procesador [0-9.]+/)) cpu = substr($0, RSTART + 11, RLENGTH - 11) }
    /^arranque: sistema de ventanas / { before = cpu }
    /^arranque: ventana y contexto OpenGL / && match($0, /\(\+[0-9.]+\)/) {
      printf "%s %.3f\n", substr($0, RSTART + 2, RLENGTH - 3), cpu - before
    }' "$dir/err" 2>/dev/null)
  if [ -n "${wcpu:-}" ]; then
    window_times+=("$wtime")
    window_cpus+=("$wcpu")
  fi
  printf 'arranque %2d: %s s%s\n' "$i" "$seconds" "${cpu:+ (procesador $cpu s)}"
  rm -rf "$dir"
done

# Prints "<label> (N arranques): mín …, mediana …, máx …" for the values
# given as arguments (nothing when there are none).
print_spread() {
  local label=$1
  shift
  [ "$#" -gt 0 ] || return 0
  printf '%s\n' "$@" | sort -g | awk -v label="$label" '
  { v[NR] = $1 }
  END {
    med = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s (%d arranques): mín %.3f s, mediana %.3f s, máx %.3f s\n", label, NR, v[1], med, v[NR]
  }'
}

print_spread "primer fotograma" "${times[@]}"
print_spread "procesador del hilo principal hasta entonces" "${cpus[@]}"
print_spread "de ello, el paso de la ventana y el contexto OpenGL" "${window_times[@]}"
print_spread "procesador del hilo principal en ese paso" "${window_cpus[@]}"
