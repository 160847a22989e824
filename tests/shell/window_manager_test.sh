#!/usr/bin/env bash
# The real wizard on an X display with a window manager (Xvfb and openbox),
# driven through the X server as a user drives it: the keys that Qt's page
# control would use to turn pages change nothing, and the window manager's
# close (Alt+F4) asks to cancel as Escape does: No keeps the wizard on its
# page, Yes ends it with status 0. The session log tells what happened.
# Usage: window_manager_test.sh INSTALAZEB. Status 77: Xvfb, openbox or
# xdotool is missing (tools/install-deps.sh installs them).
set -euo pipefail
wizard=$(realpath "$1")
for tool in Xvfb openbox xdotool xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (tools/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  echo "--- session log" >&2
  cat "$work/log" >&2 2>/dev/null || true
  exit 1
}
# Polls a condition for up to 30 seconds (the machine may be busy).
wait_until() {
  for _ in $(seq 300); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
pids+=($!)
wait_until '[ -s "$work/display" ]' || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY
openbox --sm-disable >"$work/openbox.out" 2>&1 &
pids+=($!)
wait_until 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"' ||
  fail "openbox did not start: $(cat "$work/openbox.out")"

mkdir -p "$work/media" "$work/tmp" "$work/target"
touch "$work/media/disk.1" "$work/media/ZEB.md_" "$work/media/disk.2" "$work/media/ZEB.ex_"
(cd "$work/media" &&
  exec env QT_QPA_PLATFORM=xcb TMPDIR="$work/tmp" "$wizard" --log="$work/log" >"$work/out" 2>&1) &
wizard_pid=$!
pids+=("$wizard_pid")

logged() { grep -qF -- "$1" "$work/log"; }
pages_shown() { grep -o 'page shown: .*' "$work/log" | tr '\n' ' '; }
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
# Sends keys to whichever window has the focus, through the X server.
press() {
  xdotool key --clearmodifiers "$@"
  sleep 0.3
}
activate() { xdotool windowactivate --sync "$(window_named "$1")" 2>/dev/null || true; }
# Alt+F4, then the answer (Escape: No, Return: Yes) to the question it brings.
close_and_answer() {
  activate '^Zebrano - Instala'
  press alt+F4
  wait_until '[ -n "$(window_named "^Confirm$")" ]' || fail "Alt+F4 brought no question"
  activate '^Confirm$'
  press "$1"
}

wait_until '[ -n "$(window_named "^Zebrano - Instala")" ]' || fail "the wizard's window did not appear"
page_keys=(ctrl+Tab ctrl+shift+Tab ctrl+Next ctrl+Prior)

# The X server delivers events in order: once the question that follows the
# page keys is answered, the wizard has handled the keys too.
activate '^Zebrano - Instala'
press "${page_keys[@]}"
close_and_answer Escape
wait_until 'logged "dialog Confirm: Cancela a instalação do ZEB ? -> No"' || fail "No was not the answer"
kill -0 "$wizard_pid" 2>/dev/null || fail "the wizard ended after No"
[ "$(pages_shown)" = "page shown: tbsInicio " ] || fail "page 1 was left by a key: $(pages_shown)"

activate '^Zebrano - Instala'
press Return  # "Continuar": the media check, page 2
wait_until 'logged "page shown: tbsDiretorio"' || fail "Continuar did not lead to page 2"
press "${page_keys[@]}"
close_and_answer Return
wait_until '! kill -0 "$wizard_pid" 2>/dev/null' || fail "the wizard did not end after Yes"
[ "$(pages_shown)" = "page shown: tbsInicio page shown: tbsDiretorio " ] ||
  fail "page 2 was left by a key: $(pages_shown)"
status=0
wait "$wizard_pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after Yes: $(cat "$work/out")"
logged "dialog Confirm: Cancela a instalação do ZEB ? -> Yes" || fail "Yes was not logged"
[ "$(grep -c 'dialog ' "$work/log")" -eq 2 ] || fail "other dialogs were shown"
echo "passed"
