# What a benchmark's script shares, sourced by it: a work folder of its own, and the display
# and the sound of the run, for that run only.

# The run's work folder ($work) and the processes it starts ($pids): at the script's end,
# however it ends, they are ended and the folder removed.
makeBenchWork() { # the benchmark's name, for the folder's
  work=$(mktemp -d "/tmp/tavukki-$1.XXXXXX")
  pids=()
  trap endBenchWork EXIT
}
endBenchWork() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}

# Xvfb with openbox, and a PulseAudio daemon whose one null sink, "bench", is the default.
# A busy machine can take seconds for each step; each wait says what did not come.
startBenchSession() { # the benchmark's name, for its messages
  local name=$1
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 400); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "$name: Xvfb gave no display in 20 s" >&2; exit 1; }
  export DISPLAY=:$(head -1 "$work/display")
  openbox >/dev/null 2>&1 &
  pids+=($!)
  export HOME=$work PULSE_RUNTIME_PATH=$work/pulse XDG_RUNTIME_DIR=$work/pulse
  mkdir -p "$PULSE_RUNTIME_PATH"
  chmod 700 "$PULSE_RUNTIME_PATH"
  pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
    -L "module-native-protocol-unix socket=$PULSE_RUNTIME_PATH/native auth-anonymous=1" \
    -L "module-null-sink sink_name=bench" >"$work/pulse.log" 2>&1 &
  pids+=($!)
  export PULSE_SERVER=unix:$PULSE_RUNTIME_PATH/native
  for _ in $(seq 400); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl info >/dev/null 2>&1 || {
    echo "$name: the sound server did not answer in 20 s: $(tail -3 "$work/pulse.log")" >&2
    exit 1
  }
  pactl set-default-sink bench
  sleep 1
}
