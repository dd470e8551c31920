# Sourced helper for the headless runs of the program (scripts/run-headless.sh, demo/show.sh,
# tests/package/installed-program.sh): a desktop look on the private Xvfb display, the program's windows,
# screenshots checked for what was drawn in them, and polling. Needs DISPLAY (scripts/headless-session.sh:
# headless_start_xvfb).
#
#   screen_start_desktop                      # the session's desktop: a private home, an unlocked keyring,
#                                             # Xvfb with a coloured root and a compositing manager, a
#                                             # notification server and a tray
#   screen_window PID TITLE_REGEX             # prints the program's visible window with that title
#   screen_shot FILE                          # the whole screen
#   screen_pixels FILE WINDOW TOP same|other COLOUR
#                                             # pixels of WINDOW's area on FILE, below its top TOP pixels,
#                                             # that have COLOUR (same) or any other colour (other)
#   screen_splash_drawn FILE WINDOW           # whether FILE shows the splash page drawn in WINDOW
#   wait_for SECONDS COMMAND...               # polls COMMAND until it succeeds; fails after SECONDS

# The root's colour: the see-through parts of the windows show it, the pages' own colours do not.
screen_root_colour='#4d7399'

# Both of the program's windows are frameless and see-through. Without a compositor their clear parts
# show black, and so does a page's dark text on them: a compositing manager blends them over the root as
# a desktop does, and a coloured root lets the grey title-bar buttons stand out.
screen_start_desktop() {
  headless_private_home
  headless_start_keyring
  headless_start_xvfb
  hsetroot -solid "$screen_root_colour" >/dev/null
  xcompmgr -n >"$headless_logs/xcompmgr.log" 2>&1 &
  headless_pids+=($!)
  headless_start_notifications
  headless_start_tray_host
}

# Sets X, Y, WIDTH and HEIGHT to a window's geometry; fails when the window has gone meanwhile.
screen_geometry() {
  local shell
  shell=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) && [[ -n $shell ]] && eval "$shell"
}

# The splash is "Launching Velmo"; the main window has an empty title, as has the tray icon, which is
# small.
screen_window() {
  local window
  for window in $(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null); do
    screen_geometry "$window" && ((WIDTH >= 200)) && echo "$window" && return
  done
  return 0
}

screen_shot() { import -window root "$1"; }

screen_pixels() {
  local file=$1 window=$2 top=$3 which=$4 colour=$5
  screen_geometry "$window" && ((HEIGHT > top)) || { echo 0; return; }
  # Counted as white: first the other kind turns black, then the counted kind white (or the reverse).
  local paint=(-fill black +opaque "$colour" -fill white -opaque "$colour")
  [[ $which == same ]] || paint=(-fill white +opaque "$colour" -fill black -opaque "$colour")
  convert "$file" -crop "${WIDTH}x$((HEIGHT - top))+$X+$((Y + top))" +repage "${paint[@]}" \
    -format '%[fx:round(mean * w * h)]' info:
}

# The splash page: its background, #212121, around its logo.
screen_splash_drawn() {
  (($(screen_pixels "$1" "$2" 0 same '#212121') >= 40000 && $(screen_pixels "$1" "$2" 0 other '#212121') >= 2000))
}

wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
