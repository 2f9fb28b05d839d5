# SPDX-FileCopyrightText: 2026 The Tavukki developers
# SPDX-License-Identifier: GPL-3.0-or-later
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

# Xvfb with openbox, and a sound server whose one null sink, "bench", is the default: a
# PulseAudio daemon where PulseAudio is installed, else PipeWire's PulseAudio server (a
# desktop of PipeWire keeps its own), run privately as the tests run it (tests/SoundServer.h).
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
  unset "${!PIPEWIRE_@}" "${!WIREPLUMBER_@}" "${!PULSE_@}"
  export HOME=$work XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state XDG_DATA_HOME=$work/data
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
  if command -v pulseaudio >/dev/null; then
    export PULSE_RUNTIME_PATH=$work/pulse XDG_RUNTIME_DIR=$work/pulse
    mkdir -p "$PULSE_RUNTIME_PATH"
    chmod 700 "$PULSE_RUNTIME_PATH"
    export PULSE_SERVER=unix:$PULSE_RUNTIME_PATH/native
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --use-pid-file=no --disable-shm=yes \
      -L "module-native-protocol-unix socket=$PULSE_RUNTIME_PATH/native auth-anonymous=1" \
      -L "module-null-sink sink_name=bench" >"$work/pulse.log" 2>&1 &
    pids+=($!)
  elif command -v pipewire-pulse >/dev/null && command -v wireplumber >/dev/null; then
    export XDG_RUNTIME_DIR=$work/run PIPEWIRE_RUNTIME_DIR=$work/run
    mkdir -p "$XDG_RUNTIME_DIR/pulse" "$XDG_CONFIG_HOME/wireplumber/main.lua.d" \
      "$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d"
    chmod 700 "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/pulse"
    # No sound card, camera or Bluetooth device of this machine is opened, and no portal.
    printf '%s\n' 'alsa_monitor.enabled = false' 'v4l2_monitor.enabled = false' \
      'libcamera_monitor.enabled = false' 'default_access.properties["enable-flatpak-portal"] = false' \
      >"$XDG_CONFIG_HOME/wireplumber/main.lua.d/51-no-devices.lua"
    echo 'bluez_monitor.enabled = false' >"$XDG_CONFIG_HOME/wireplumber/bluetooth.lua.d/51-no-devices.lua"
    export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
    pipewire >"$work/pulse.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 400); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
    wireplumber >>"$work/pulse.log" 2>&1 &
    pids+=($!)
    pipewire-pulse >>"$work/pulse.log" 2>&1 &
    pids+=($!)
  else
    echo "$name: neither pulseaudio nor pipewire-pulse (with wireplumber) is installed: no sound server" >&2
    exit 1
  fi
  for _ in $(seq 400); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
  pactl info >/dev/null 2>&1 || {
    echo "$name: the sound server did not answer in 20 s: $(tail -3 "$work/pulse.log")" >&2
    exit 1
  }
  pactl list short sinks | grep -q $'\tbench\t' || pactl load-module module-null-sink sink_name=bench >/dev/null
  # The default sink is kept by PipeWire's session manager, which may not be ready yet.
  for _ in $(seq 400); do pactl set-default-sink bench 2>/dev/null && break; sleep 0.05; done
  pactl set-default-sink bench
  sleep 1
}
