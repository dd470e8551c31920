#!/usr/bin/env python3
"""Whether a program's Wayland toplevel with the given title was shown: created, titled, and given a
buffer that was committed. Reads the client side's protocol log (WAYLAND_DEBUG=client).

usage: wayland_toplevel_shown.py LOG TITLE   (exit 0 when shown)
"""
import re
import sys

log, title = sys.argv[1], sys.argv[2]
surface_of_xdg, surface_of_toplevel = {}, {}
wanted, attached = None, False
with open(log, errors='replace') as lines:
    for line in lines:
        if m := re.search(r'get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\)', line):
            surface_of_xdg[m[1]] = m[2]
        elif m := re.search(r'xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\)', line):
            surface_of_toplevel[m[2]] = surface_of_xdg.get(m[1])
        elif (m := re.search(r'xdg_toplevel@(\d+)\.set_title\("(.*)"\)', line)) and m[2] == title:
            wanted, attached = surface_of_toplevel.get(m[1]), False
        elif wanted and re.search(rf'-> wl_surface@{wanted}\.attach\(wl_buffer@', line):
            attached = True
        elif wanted and attached and re.search(rf'-> wl_surface@{wanted}\.commit\(\)', line):
            sys.exit(0)
sys.exit(1)
