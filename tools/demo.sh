#!/usr/bin/env bash
# The newcomer's demo: installs what is missing, builds, writes demo media
# into demo/media and starts the wizard from there, as a user starts it
# from the folder of the unpacked media. Without a display the wizard is
# served over VNC on 127.0.0.1 (port $ZEB_VNC_PORT, default 5900).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEB_BUILD:-$root/build}
media=$root/demo/media

served_over_vnc() { [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; }

# A wizard whose VNC port is taken would run unseen and never end: refuse
# before any setup.
check_vnc_port() {
  local port=$1
  if ! [[ $port =~ ^[0-9]+$ ]] || ((10#$port < 1 || 10#$port > 65535)); then
    echo "demo: ZEB_VNC_PORT=$port is not a port number (1 to 65535)." >&2
    exit 1
  fi
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "demo: no display, and port $port on 127.0.0.1 is already in use: the wizard cannot be served over VNC there." >&2
    echo "demo: end the program that uses it, or choose a free port with ZEB_VNC_PORT (for example: ZEB_VNC_PORT=5901 tools/demo.sh)." >&2
    exit 1
  fi
}

port=${ZEB_VNC_PORT:-5900}
if served_over_vnc; then check_vnc_port "$port"; fi

"$root/tools/install-deps.sh"
"$root/tools/build.sh"

writer=$build/tools/demo/zeb-make-demo
if [ -x "$writer" ]; then
  "$writer" "$media"
else
  mkdir -p "$media"
  echo "demo: the demo media writer is not built; $media is incomplete, so the wizard will stop at its media check."
fi

cd "$media"
wizard=$build/src/shell/InstalaZEB
if ! served_over_vnc; then
  exec "$wizard"
fi

echo "demo: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)."
echo "demo: the wizard is served over VNC; connect a VNC viewer to 127.0.0.1:$port"
echo "demo: (for example: vncviewer 127.0.0.1::$port). The program ends when the wizard closes."
# Qt's VNC server has no address option; the preloaded library keeps it on
# the loopback interface.
QT_QPA_PLATFORM="vnc:size=800x600:port=$port" \
  LD_PRELOAD="$build/tools/vnc-loopback/zeb-vnc-loopback.so${LD_PRELOAD:+:$LD_PRELOAD}" \
  exec "$wizard"
