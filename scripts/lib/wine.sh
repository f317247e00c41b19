# One Wine server for a prefix, for as long as the commands that use the prefix run.
# Left to itself, Wine starts a server with the first program of a prefix and ends it a few
# seconds after the last one; a program that starts while it ends loses its connection ("wine
# client error: recvmsg: Connection reset by peer"). A server started here stays until
# stop_wine_server, and its output goes nowhere near the tests' pipes.
# shellcheck shell=bash

WINE_SERVER_PID=

# start_wine_server: a persistent server for $WINEPREFIX (made when missing), ready when it returns.
start_wine_server() {
  mkdir -p "$WINEPREFIX"
  setsid wineserver --foreground --persistent </dev/null >/dev/null 2>&1 &
  WINE_SERVER_PID=$!
  # The server listens in a folder named by the prefix's device and inode, in /tmp/.wine-<user>
  # (Debian: in a folder of its own in /tmp, whose name it writes into the prefix).
  local server tries
  server=$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")
  for tries in $(seq 300); do
    compgen -G "/tmp/.wine-$(id -u)/$server/socket" >/dev/null && return 0
    [ -s "$WINEPREFIX/wineserver" ] && [ -S "/tmp/$(cat "$WINEPREFIX/wineserver")/$server/socket" ] &&
      return 0
    kill -0 "$WINE_SERVER_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "the Wine server for $WINEPREFIX did not start (tried $tries times)" >&2
  return 1
}

# stop_wine_server: ends the server and every program of the prefix, and waits for it.
stop_wine_server() {
  [ -n "$WINE_SERVER_PID" ] || return 0
  wineserver -k 2>/dev/null || true
  wait "$WINE_SERVER_PID" 2>/dev/null || true
  WINE_SERVER_PID=
}
