#!/usr/bin/python3
"""A system prompter for gnome-keyring that never shows its prompt: the keyring's unlock prompt then
stays open for good, as one that nobody has answered yet. Runs on Debian's /usr/bin/python3 (python3-gi).

usage: hung_prompter.py LOG
  Owns org.gnome.keyring.SystemPrompter on the session bus, answers BeginPrompting and then never calls
  the keyring back. Appends "prompting" to LOG for each prompt begun; prints "ready" once it owns the name.
"""
import signal
import sys

from gi.repository import Gio, GLib

NODE = Gio.DBusNodeInfo.new_for_xml('''
<node>
  <interface name="org.gnome.keyring.internal.Prompter">
    <method name="BeginPrompting"><arg type="o" direction="in"/></method>
    <method name="PerformPrompt">
      <arg type="o" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
      <arg type="s" direction="in"/>
    </method>
    <method name="StopPrompting"><arg type="o" direction="in"/></method>
  </interface>
</node>''')


def main():
    log = open(sys.argv[1], 'a', buffering=1)
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    loop = GLib.MainLoop()

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        if method == 'BeginPrompting':
            log.write('prompting\n')
        invocation.return_value(None)

    bus.register_object('/org/gnome/keyring/Prompter', NODE.interfaces[0], on_call, None, None)
    Gio.bus_own_name_on_connection(bus, 'org.gnome.keyring.SystemPrompter', Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                   lambda *_: print('ready', flush=True), lambda *_: loop.quit())
    for number in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, number, loop.quit)
    loop.run()


if __name__ == '__main__':
    main()
