#!/usr/bin/env bash
# The newcomer's demo: installs what is missing, builds, writes demo media
# into demo/media and starts the wizard from there, as a user starts it
# from the folder of the unpacked media. Without a display the wizard is
# served over VNC on 127.0.0.1 (port $ZEB_VNC_PORT, default 5900).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEB_BUILD:-$root/build}
media=$root/demo/media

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
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$wizard"
fi

port=${ZEB_VNC_PORT:-5900}
echo "demo: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)."
echo "demo: the wizard is served over VNC; connect a VNC viewer to 127.0.0.1:$port"
echo "demo: (for example: vncviewer 127.0.0.1::$port). The program ends when the wizard closes."
# Qt's VNC server has no address option; the preloaded library keeps it on
# the loopback interface.
QT_QPA_PLATFORM="vnc:size=800x600:port=$port" \
  LD_PRELOAD="$build/tools/vnc-loopback/zeb-vnc-loopback.so${LD_PRELOAD:+:$LD_PRELOAD}" \
  exec "$wizard"
