#!/usr/bin/python3
"""A StatusNotifierItem tray host for tests: the panel side of the tray, on the session bus.
Runs on Debian's /usr/bin/python3, whose python3-gi it needs: start it as an executable, not through
whatever "python3" comes first on PATH.

usage:
  tray_host.py serve [--without-host]
      Owns org.kde.StatusNotifierWatcher at /StatusNotifierWatcher and acts as a panel: records every
      RegisterStatusNotifierItem, reads the item's properties (again on NewIcon, NewStatus, NewTitle,
      NewToolTip), reads its com.canonical.dbusmenu layout when first asked and then keeps it current from
      the menu's ItemsPropertiesUpdated and LayoutUpdated signals, as a panel's cached menu does.
      Prints "ready" on standard output once it owns the name. Ends on SIGTERM or SIGINT, which releases
      the name: stopping it and serving again is a panel restart. Fails (exit 1) when the name is taken.
      With --without-host it is a watcher whose IsStatusNotifierHostRegistered is false, as a KDE daemon's
      watcher in a session whose panel shows no StatusNotifierItems, until "host-registered true".

  tray_host.py COMMAND [ARG...]
      Asks the serving host (waiting up to 30 s for an answer) and prints the answer as JSON; exit 1 with
      the reason on standard error when the host refuses or is not there.
        wait-item               waits until an item is registered and its properties are read:
                                {"service": BUS_NAME, "path": OBJECT_PATH, "registrations": COUNT}
        items                   the registered items that are still on the bus: ["BUS_NAME/PATH", ...]
        properties              the item's properties by name; IconPixmap as [[width, height, bytes], ...]
        icon                    the first IconPixmap turned back into RGBA:
                                {"width": W, "height": H, "rgba": "hex, 4 bytes a pixel, rows from the top"}
        activate X Y            calls the item's Activate (a left click)
        secondary-activate X Y  calls SecondaryActivate (a middle click)
        context-menu X Y        calls ContextMenu (a right click)
        activate-with-token TOKEN X Y
                                calls ProvideXdgActivationToken(TOKEN), then Activate, as Wayland hosts do
        host-registered BOOL    a host registers (true) or the last one leaves (false): sets
                                IsStatusNotifierHostRegistered and sends StatusNotifierHostRegistered or
                                StatusNotifierHostUnregistered
        menu                    the menu as the host sees it:
                                [{"id": ID, "label": TEXT, "enabled": BOOL, "visible": BOOL}, ...]
        wait-menu LABEL BOOL    waits until the host sees the item LABEL enabled (true) or disabled (false)
        click LABEL             sends the menu's "clicked" event for the item labelled LABEL

The commands travel over the bus as org.corvanta.TestTrayHost.Command(s name, as args) -> s json, on
/TestTrayHost of org.kde.StatusNotifierWatcher; programs may call that method directly.

Example (a shell test):
  tests/tray-host/tray_host.py serve >host.out & host=$!
  until grep -q ready host.out; do sleep 0.05; done
  tests/tray-host/tray_host.py wait-item && tests/tray-host/tray_host.py click Quit
  kill $host
"""
import json
import signal
import sys

from gi.repository import Gio, GLib

WATCHER = 'org.kde.StatusNotifierWatcher'
ITEM = 'org.kde.StatusNotifierItem'
MENU = 'com.canonical.dbusmenu'
CONTROL = 'org.corvanta.TestTrayHost'
CONTROL_PATH = '/TestTrayHost'

INTERFACES = Gio.DBusNodeInfo.new_for_xml(f'''
<node>
  <interface name="{WATCHER}">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
  <interface name="{CONTROL}">
    <method name="Command">
      <arg name="name" type="s" direction="in"/>
      <arg name="args" type="as" direction="in"/>
      <arg name="result" type="s" direction="out"/>
    </method>
  </interface>
</node>''')


class Refused(Exception):
    pass


class Item:
    """One registered item and what the host knows of it."""

    def __init__(self, service, path):
        self.service, self.path = service, path
        self.properties = None
        self.menu = None  # id -> {property: value}, in layout order; None until first read
        self.menu_loading = []  # callbacks waiting for the first layout
        self.subscriptions = []
        self.watch = 0

    def key(self):
        return self.service + self.path


class Host:
    def __init__(self, bus, loop, host_registered):
        self.bus, self.loop = bus, loop
        self.host_registered = host_registered
        self.item = None
        self.registrations = 0
        self.waiters = []  # (predicate, answer) pairs, answered once the predicate holds

    # --- the watcher -----------------------------------------------------------------------------

    def serve(self):
        self.bus.register_object('/StatusNotifierWatcher', INTERFACES.interfaces[0], self.on_watcher_call,
                                 self.on_watcher_property, None)
        self.bus.register_object(CONTROL_PATH, INTERFACES.interfaces[1], self.on_control_call, None, None)
        Gio.bus_own_name_on_connection(self.bus, WATCHER, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                       lambda *_: print('ready', flush=True), self.on_name_lost)

    def on_name_lost(self, *_):
        print(f'tray host: cannot own {WATCHER}', file=sys.stderr)
        self.loop.quit()
        sys.exit(1)

    def on_watcher_property(self, _bus, _sender, _path, _interface, name):
        if name == 'RegisteredStatusNotifierItems':
            return GLib.Variant('as', [self.item.key()] if self.item else [])
        if name == 'IsStatusNotifierHostRegistered':
            return GLib.Variant('b', self.host_registered)
        return GLib.Variant('i', 0)

    def on_watcher_call(self, _bus, sender, _path, _interface, method, params, invocation):
        if method == 'RegisterStatusNotifierItem':
            (service,) = params.unpack()
            # The argument is a bus name, or an object path on the caller's own connection.
            if service.startswith('/'):
                self.register(sender, service)
            else:
                self.register(service, '/StatusNotifierItem')
        invocation.return_value(None)

    def register(self, service, path):
        self.forget()
        self.registrations += 1
        item = self.item = Item(service, path)
        item.watch = Gio.bus_watch_name_on_connection(self.bus, service, Gio.BusNameWatcherFlags.NONE, None,
                                                      lambda *_: self.gone(item))
        for name in ('NewIcon', 'NewStatus', 'NewTitle', 'NewToolTip'):
            item.subscriptions.append(self.subscribe(item, ITEM, name, item.path, lambda *_: self.read_properties(item)))
        self.bus.emit_signal(None, '/StatusNotifierWatcher', WATCHER, 'StatusNotifierItemRegistered',
                             GLib.Variant('(s)', (item.key(),)))
        self.read_properties(item)

    def gone(self, item):
        if self.item is item:
            self.forget()
            self.bus.emit_signal(None, '/StatusNotifierWatcher', WATCHER, 'StatusNotifierItemUnregistered',
                                 GLib.Variant('(s)', (item.key(),)))

    def forget(self):
        if self.item:
            for subscription in self.item.subscriptions:
                self.bus.signal_unsubscribe(subscription)
            Gio.bus_unwatch_name(self.item.watch)
        self.item = None

    def subscribe(self, item, interface, member, path, callback):
        return self.bus.signal_subscribe(item.service, interface, member, path, None, Gio.DBusSignalFlags.NONE,
                                         lambda *args: self.guarded(callback, *args))

    def read_properties(self, item):
        def done(bus, result):
            try:
                item.properties = self.item_properties(bus.call_finish(result))
            except GLib.Error as error:
                print(f'tray host: cannot read the item\'s properties: {error.message}', file=sys.stderr)
            self.check_waiters()
        self.bus.call(item.service, item.path, 'org.freedesktop.DBus.Properties', 'GetAll',
                      GLib.Variant('(s)', (ITEM,)), GLib.VariantType('(a{sv})'), Gio.DBusCallFlags.NONE, -1, None,
                      done)

    @staticmethod
    def item_properties(reply):
        """GetAll's answer as a dict; each IconPixmap as (width, height, bytes). A panel reads the pixels as
        one block: unpacked into Python byte by byte, a 200 x 200 icon takes over half a second of processor
        time, which every start of a program with a tray would have to share its processors with."""
        properties = {}
        table = reply.get_child_value(0)
        for i in range(table.n_children()):
            entry = table.get_child_value(i)
            name, value = entry.get_child_value(0).get_string(), entry.get_child_value(1).get_variant()
            if name == 'IconPixmap':
                images = (value.get_child_value(j) for j in range(value.n_children()))
                properties[name] = [(image.get_child_value(0).get_int32(), image.get_child_value(1).get_int32(),
                                     image.get_child_value(2).get_data_as_bytes().get_data()) for image in images]
            else:
                properties[name] = value.unpack()
        return properties

    # --- the menu --------------------------------------------------------------------------------

    def with_menu(self, item, then):
        """Calls then() once the item's menu layout is known."""
        if item.menu is not None:
            then()
            return
        item.menu_loading.append(then)
        if len(item.menu_loading) > 1:
            return
        menu_path = item.properties['Menu']
        item.subscriptions.append(self.subscribe(item, MENU, 'ItemsPropertiesUpdated', menu_path,
                                                 lambda *args: self.on_menu_properties(item, args[5])))
        item.subscriptions.append(self.subscribe(item, MENU, 'LayoutUpdated', menu_path,
                                                 lambda *_: self.read_layout(item)))
        self.read_layout(item)

    def read_layout(self, item):
        def done(bus, result):
            try:
                _revision, (_root, _props, children) = bus.call_finish(result).unpack()
                item.menu = {child[0]: dict(child[1]) for child in children}
            except GLib.Error as error:
                print(f'tray host: cannot read the menu: {error.message}', file=sys.stderr)
                item.menu = {}
            pending, item.menu_loading = item.menu_loading, []
            for then in pending:
                self.guarded(then)
            self.check_waiters()
        self.bus.call(item.service, item.properties['Menu'], MENU, 'GetLayout',
                      GLib.Variant('(iias)', (0, -1, [])), GLib.VariantType('(u(ia{sv}av))'),
                      Gio.DBusCallFlags.NONE, -1, None, done)

    def on_menu_properties(self, item, params):
        updated, removed = params.unpack()
        if item.menu is None:
            return
        for entry_id, props in updated:
            item.menu.setdefault(entry_id, {}).update(props)
        # A removed property takes its default again.
        for entry_id, names in removed:
            for name in names:
                item.menu.get(entry_id, {}).pop(name, None)
        self.check_waiters()

    @staticmethod
    def menu_entries(item):
        return [{'id': entry_id, 'label': props.get('label', ''), 'enabled': props.get('enabled', True),
                 'visible': props.get('visible', True)} for entry_id, props in item.menu.items()]

    def entry_id(self, item, label):
        for entry in self.menu_entries(item):
            if entry['label'] == label:
                return entry['id']
        raise Refused(f'no menu item labelled {label!r}')

    # --- commands from tests ---------------------------------------------------------------------

    def on_control_call(self, _bus, _sender, _path, _interface, _method, params, invocation):
        name, args = params.unpack()

        def answer(value):
            invocation.return_value(GLib.Variant('(s)', (json.dumps(value),)))

        def refuse(message):
            invocation.return_dbus_error(CONTROL + '.Refused', message)
        try:
            self.command(name, args, answer, refuse)
        except (Refused, ValueError, KeyError, IndexError) as error:
            refuse(str(error))

    def ready_item(self):
        if not self.item or self.item.properties is None:
            raise Refused('no item is registered')
        return self.item

    def command(self, name, args, answer, refuse):
        if name == 'items':
            answer([self.item.key()] if self.item else [])
        elif name == 'wait-item':
            self.wait(lambda: self.item and self.item.properties is not None,
                      lambda: answer({'service': self.item.service, 'path': self.item.path,
                                      'registrations': self.registrations}))
        elif name == 'properties':
            props = dict(self.ready_item().properties)
            props['IconPixmap'] = [[w, h, len(data)] for w, h, data in props.get('IconPixmap', [])]
            answer(props)
        elif name == 'icon':
            width, height, argb = self.ready_item().properties['IconPixmap'][0]
            rgba = bytearray()
            for i in range(0, len(argb), 4):  # ARGB32 in network byte order
                rgba += bytes((argb[i + 1], argb[i + 2], argb[i + 3], argb[i]))
            answer({'width': width, 'height': height, 'rgba': rgba.hex()})
        elif name in ('activate', 'secondary-activate', 'context-menu'):
            method = {'activate': 'Activate', 'secondary-activate': 'SecondaryActivate',
                      'context-menu': 'ContextMenu'}[name]
            x, y = int(args[0]), int(args[1])
            item = self.ready_item()
            self.call_item(item.service, item.path, ITEM, method, GLib.Variant('(ii)', (x, y)), answer, refuse)
        elif name == 'activate-with-token':
            token, x, y = args[0], int(args[1]), int(args[2])
            item = self.ready_item()
            # Both go out at once on one connection: the item sees the token first.
            self.call_item(item.service, item.path, ITEM, 'ProvideXdgActivationToken', GLib.Variant('(s)', (token,)),
                           lambda _: None,
                           lambda message: print(f'tray host: ProvideXdgActivationToken: {message}', file=sys.stderr))
            self.call_item(item.service, item.path, ITEM, 'Activate', GLib.Variant('(ii)', (x, y)), answer, refuse)
        elif name == 'host-registered':
            self.host_registered = {'true': True, 'false': False}[args[0]]
            signal_name = 'StatusNotifierHostRegistered' if self.host_registered else 'StatusNotifierHostUnregistered'
            self.bus.emit_signal(None, '/StatusNotifierWatcher', WATCHER, signal_name, None)
            answer(None)
        elif name == 'menu':
            item = self.ready_item()
            self.with_menu(item, lambda: answer(self.menu_entries(item)))
        elif name == 'wait-menu':
            label, enabled = args[0], {'true': True, 'false': False}[args[1]]
            item = self.ready_item()

            def seen():
                return item.menu is not None and any(
                    e['label'] == label and e['enabled'] == enabled for e in self.menu_entries(item))
            self.with_menu(item, lambda: self.wait(seen, lambda: answer(self.menu_entries(item))))
        elif name == 'click':
            item = self.ready_item()

            def click():
                entry_id = self.entry_id(item, args[0])
                event = GLib.Variant('(isvu)', (entry_id, 'clicked', GLib.Variant('i', 0), 0))
                self.call_item(item.service, item.properties['Menu'], MENU, 'Event', event, answer, refuse)
            self.with_menu(item, lambda: self.guarded(click, on_error=refuse))
        else:
            raise Refused(f'no such command: {name}')

    def call_item(self, service, path, interface, method, params, answer, refuse):
        def done(bus, result):
            try:
                bus.call_finish(result)
                answer(None)
            except GLib.Error as error:
                refuse(error.message)
        self.bus.call(service, path, interface, method, params, None, Gio.DBusCallFlags.NONE, -1, None, done)

    def wait(self, predicate, then):
        self.waiters.append((predicate, then))
        self.check_waiters()

    def check_waiters(self):
        still = []
        for predicate, then in self.waiters:
            if predicate():
                self.guarded(then)
            else:
                still.append((predicate, then))
        self.waiters = still

    @staticmethod
    def guarded(callback, *args, on_error=None):
        try:
            callback(*args)
        except Exception as error:  # a callback from GLib must not raise
            if on_error:
                on_error(str(error))
            else:
                print(f'tray host: {error}', file=sys.stderr)


def serve(options):
    if options not in ([], ['--without-host']):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    loop = GLib.MainLoop()
    host = Host(Gio.bus_get_sync(Gio.BusType.SESSION, None), loop, host_registered=not options)
    host.serve()
    for number in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, number, loop.quit)
    loop.run()


def ask(name, args):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        reply = bus.call_sync(WATCHER, CONTROL_PATH, CONTROL, 'Command', GLib.Variant('(sas)', (name, args)),
                              GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, 30000, None)
    except GLib.Error as error:
        print(f'tray host: {name}: {error.message}', file=sys.stderr)
        return 1
    print(reply.unpack()[0])
    return 0


if __name__ == '__main__':
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    if sys.argv[1] == 'serve':
        serve(sys.argv[2:])
    else:
        sys.exit(ask(sys.argv[1], sys.argv[2:]))
