# Sourced by demo/show.sh and demo/use.sh: the demonstration's hosts and its HTTPS server.
#
#   demo_hosts BUILD_DIR        sets demo_web_host, demo_admin_host and demo_port from the build's
#                               configuration; fails unless the build is made for the demonstration:
#                               three .localhost hosts on one port, which one server answers
#   demo_serve TLS_DIR REPORTS_DIR LOG_DIR
#                               serves demo/pages on 127.0.0.1:demo_port (tests/e2e/server.py) and waits
#                               until it listens; sets demo_server_pid

demo_pages=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/pages
demo_server=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/e2e/server.py

demo_hosts() {
  local cache=$1/CMakeCache.txt dev_host
  demo_web_host=$(sed -n 's/^CORVANTA_WEB_HOST:[A-Z]*=//p' "$cache")
  dev_host=$(sed -n 's/^CORVANTA_DEV_HOST:[A-Z]*=//p' "$cache")
  demo_admin_host=$(sed -n 's/^CORVANTA_ADMIN_HOST:[A-Z]*=//p' "$cache")
  demo_port=${demo_web_host##*:}
  local host
  for host in "$demo_web_host" "$dev_host" "$demo_admin_host"; do
    [[ $host =~ ^[a-z]+\.localhost:$demo_port$ ]] && continue
    echo "$1 is not built for the demonstration: its hosts are $demo_web_host, $dev_host, $demo_admin_host" >&2
    return 1
  done
}

# The main page is answered after 3 s, as by a service across a network, so that the splash is seen.
demo_serve() {
  local tls=$1 reports=$2 logs=$3
  python3 "$demo_server" "$demo_port" "$tls/leaf.pem" "$tls/leaf.key" "$demo_pages" "$reports" index 3 \
    >"$logs/server.out" 2>"$logs/server.log" &
  demo_server_pid=$!
  for _ in $(seq 100); do
    grep -q ready "$logs/server.out" && return 0
    kill -0 "$demo_server_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "the demonstration server could not listen on 127.0.0.1:$demo_port: $(tail -1 "$logs/server.log")" >&2
  return 1
}
