#!/usr/bin/python3
"""A Secret Service (org.freedesktop.secrets) for tests, with the faults of a real keyring on demand.
Runs on Debian's /usr/bin/python3, whose python3-gi it needs: start it as an executable.

It keeps one collection, "login" (the "default" alias), in memory, and serves what libsecret asks of a
keyring: plain sessions, searches, secrets, items created, replaced and deleted, and unlocking through
prompts. It never exits on its own: killing it is a keyring that vanishes; starting another one with
--replace takes the name while this one stays, with whatever it left unanswered.

usage: fake_secret_service.py [--locked] [--prompt-for-create] [--prompt accept|dismiss|hang]
                              [--hang METHOD]... [--replace] [--log FILE]
  --locked         the collection starts locked: its items are found as locked, none can be created
  --prompt-for-create
                   a new item is created only through a prompt (as some keyrings ask before a write)
  --prompt MODE    what an unlock prompt does once shown: accept (unlocks; the default), dismiss (the
                   person closed it), hang (stays open for good, as a prompt nobody answers)
  --hang METHOD    never answers calls of METHOD (e.g. SearchItems, CreateItem, OpenSession)
  --replace        takes the name from the keyring that has it
  --log FILE       appends one line per event: "owned", "lost", "call METHOD", "prompt" (a prompt was
                   shown), "completed dismissed|unlocked|created"
Prints "ready" on standard output once it owns the name; exits 1 when the name is taken and --replace
was not given.
"""
import argparse
import signal
import sys
import time

from gi.repository import Gio, GLib

NAME = 'org.freedesktop.secrets'
ROOT = '/org/freedesktop/secrets'
COLLECTION = ROOT + '/collection/login'
DEFAULT_ALIAS = ROOT + '/aliases/default'  # where libsecret writes a record "into the default collection"
SERVICE_IFACE = 'org.freedesktop.Secret.Service'
COLLECTION_IFACE = 'org.freedesktop.Secret.Collection'
ITEM_IFACE = 'org.freedesktop.Secret.Item'
PROMPT_IFACE = 'org.freedesktop.Secret.Prompt'
SESSION_IFACE = 'org.freedesktop.Secret.Session'

NODE = Gio.DBusNodeInfo.new_for_xml(f'''
<node>
  <interface name="{SERVICE_IFACE}">
    <method name="OpenSession">
      <arg type="s" direction="in"/><arg type="v" direction="in"/>
      <arg type="v" direction="out"/><arg type="o" direction="out"/>
    </method>
    <method name="SearchItems">
      <arg type="a{{ss}}" direction="in"/><arg type="ao" direction="out"/><arg type="ao" direction="out"/>
    </method>
    <method name="Unlock"><arg type="ao" direction="in"/><arg type="ao" direction="out"/><arg type="o" direction="out"/></method>
    <method name="Lock"><arg type="ao" direction="in"/><arg type="ao" direction="out"/><arg type="o" direction="out"/></method>
    <method name="GetSecrets">
      <arg type="ao" direction="in"/><arg type="o" direction="in"/><arg type="a{{o(oayays)}}" direction="out"/>
    </method>
    <method name="ReadAlias"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
    <property name="Collections" type="ao" access="read"/>
  </interface>
  <interface name="{COLLECTION_IFACE}">
    <method name="CreateItem">
      <arg type="a{{sv}}" direction="in"/><arg type="(oayays)" direction="in"/><arg type="b" direction="in"/>
      <arg type="o" direction="out"/><arg type="o" direction="out"/>
    </method>
    <method name="SearchItems"><arg type="a{{ss}}" direction="in"/><arg type="ao" direction="out"/></method>
    <property name="Items" type="ao" access="read"/>
    <property name="Label" type="s" access="read"/>
    <property name="Locked" type="b" access="read"/>
    <property name="Created" type="t" access="read"/>
    <property name="Modified" type="t" access="read"/>
  </interface>
  <interface name="{ITEM_IFACE}">
    <method name="Delete"><arg type="o" direction="out"/></method>
    <method name="GetSecret"><arg type="o" direction="in"/><arg type="(oayays)" direction="out"/></method>
    <property name="Locked" type="b" access="read"/>
    <property name="Attributes" type="a{{ss}}" access="read"/>
    <property name="Label" type="s" access="read"/>
    <property name="Created" type="t" access="read"/>
    <property name="Modified" type="t" access="read"/>
  </interface>
  <interface name="{PROMPT_IFACE}">
    <method name="Prompt"><arg type="s" direction="in"/></method>
    <method name="Dismiss"/>
    <signal name="Completed"><arg type="b"/><arg type="v"/></signal>
  </interface>
  <interface name="{SESSION_IFACE}">
    <method name="Close"/>
  </interface>
</node>''')
INTERFACE = {info.name: info for info in NODE.interfaces}


class Keyring:
    def __init__(self, bus, options):
        self.bus = bus
        self.options = options
        self.locked = options.locked
        self.items = {}  # path -> {'attributes', 'label', 'secret', 'content_type', 'modified', 'registration'}
        self.next_id = 1
        self.held = []  # invocations left unanswered, kept so that their callers wait
        self.creations = {}  # prompt path -> the CreateItem arguments it waits to carry out
        self.log_file = open(options.log, 'a', buffering=1) if options.log else None
        self.register(ROOT, SERVICE_IFACE)
        self.register(COLLECTION, COLLECTION_IFACE)
        self.register(DEFAULT_ALIAS, COLLECTION_IFACE)

    def log(self, line):
        if self.log_file:
            self.log_file.write(line + '\n')

    def register(self, path, interface):
        return self.bus.register_object(path, INTERFACE[interface], self.on_call, self.on_property, None)

    def new_path(self, kind):
        path = f'{ROOT}/{kind}/{self.next_id}' if kind != 'item' else f'{COLLECTION}/{self.next_id}'
        self.next_id += 1
        return path

    def on_property(self, bus, sender, path, interface, name):
        if interface == SERVICE_IFACE:
            return GLib.Variant('ao', [COLLECTION])
        if interface == COLLECTION_IFACE:
            return {'Items': GLib.Variant('ao', list(self.items)), 'Label': GLib.Variant('s', 'Login'),
                    'Locked': GLib.Variant('b', self.locked), 'Created': GLib.Variant('t', 1),
                    'Modified': GLib.Variant('t', 1)}[name]
        item = self.items[path]
        return {'Locked': GLib.Variant('b', self.locked), 'Attributes': GLib.Variant('a{ss}', item['attributes']),
                'Label': GLib.Variant('s', item['label']), 'Created': GLib.Variant('t', item['modified']),
                'Modified': GLib.Variant('t', item['modified'])}[name]

    def on_call(self, bus, sender, path, interface, method, parameters, invocation):
        self.log(f'call {method}')
        if method in self.options.hang:
            self.held.append(invocation)
            return
        handler = getattr(self, f'{interface.rsplit(".", 1)[1].lower()}_{method}', None)
        try:
            result = handler(path, *parameters.unpack())
        except KeyringError as error:
            invocation.return_dbus_error(error.name, error.text)
            return
        if result is not None:
            invocation.return_value(result)

    # Service
    def service_OpenSession(self, path, algorithm, _input):
        if algorithm != 'plain':
            raise KeyringError('org.freedesktop.DBus.Error.NotSupported', 'only plain sessions')
        session = self.new_path('session')
        self.register(session, SESSION_IFACE)
        return GLib.Variant('(vo)', (GLib.Variant('s', ''), session))

    def matching(self, attributes):
        return [path for path, item in self.items.items()
                if all(item['attributes'].get(key) == value for key, value in attributes.items())]

    def service_SearchItems(self, path, attributes):
        found = self.matching(attributes)
        return GLib.Variant('(aoao)', ([] if self.locked else found, found if self.locked else []))

    def service_Unlock(self, path, objects):
        if not self.locked:
            return GLib.Variant('(aoo)', (objects, '/'))
        prompt = self.new_path('prompt')
        self.register(prompt, PROMPT_IFACE)
        return GLib.Variant('(aoo)', ([], prompt))

    def service_Lock(self, path, objects):
        self.locked = True
        return GLib.Variant('(aoo)', (objects, '/'))

    def secret_of(self, path, session):
        item = self.items[path]
        return (session, b'', item['secret'], item['content_type'])

    def service_GetSecrets(self, path, items, session):
        found = {} if self.locked else {item: self.secret_of(item, session) for item in items if item in self.items}
        return GLib.Variant('(a{o(oayays)})', (found,))

    def service_ReadAlias(self, path, alias):
        return GLib.Variant('(o)', (COLLECTION if alias == 'default' else '/',))

    # Collection
    def collection_CreateItem(self, path, properties, secret, replace):
        if self.locked:
            raise KeyringError('org.freedesktop.Secret.Error.IsLocked', 'Cannot create an item in a locked collection')
        if self.options.prompt_for_create:
            prompt = self.new_path('prompt')
            self.register(prompt, PROMPT_IFACE)
            self.creations[prompt] = (properties, secret, replace)
            return GLib.Variant('(oo)', ('/', prompt))
        return GLib.Variant('(oo)', (self.create(properties, secret, replace), '/'))

    def create(self, properties, secret, replace):
        attributes = dict(properties.get(ITEM_IFACE + '.Attributes', {}))
        label = properties.get(ITEM_IFACE + '.Label', '')
        same = [p for p in self.matching(attributes) if len(self.items[p]['attributes']) == len(attributes)]
        item_path = same[0] if replace and same else self.new_path('item')
        if item_path not in self.items:
            self.items[item_path] = {'registration': self.register(item_path, ITEM_IFACE)}
        self.items[item_path].update(attributes=attributes, label=label, secret=bytes(secret[2]),
                                     content_type=secret[3], modified=int(time.time()))
        return item_path

    def collection_SearchItems(self, path, attributes):
        return GLib.Variant('(ao)', (self.matching(attributes),))

    # Item
    def item_Delete(self, path):
        if self.locked:
            raise KeyringError('org.freedesktop.Secret.Error.IsLocked', 'Cannot delete a locked item')
        self.bus.unregister_object(self.items.pop(path)['registration'])
        return GLib.Variant('(o)', ('/',))

    def item_GetSecret(self, path, session):
        if self.locked:
            raise KeyringError('org.freedesktop.Secret.Error.IsLocked', 'Cannot get secret of a locked object')
        return GLib.Variant('((oayays))', (self.secret_of(path, session),))

    # Prompt
    def prompt_Prompt(self, path, window_id):
        self.log('prompt')
        mode = self.options.prompt
        if mode != 'hang':
            GLib.idle_add(self.complete, path, mode == 'dismiss')
        return GLib.Variant('()', ())

    def prompt_Dismiss(self, path):
        GLib.idle_add(self.complete, path, True)
        return GLib.Variant('()', ())

    def complete(self, path, dismissed):
        if path in self.creations:
            creation = self.creations.pop(path)
            result = GLib.Variant('o', '/' if dismissed else self.create(*creation))
            self.log('completed ' + ('dismissed' if dismissed else 'created'))
        else:
            if not dismissed:
                self.locked = False
            result = GLib.Variant('ao', [] if dismissed else [COLLECTION])
            self.log('completed ' + ('dismissed' if dismissed else 'unlocked'))
        self.bus.emit_signal(None, path, PROMPT_IFACE, 'Completed', GLib.Variant('(bv)', (dismissed, result)))
        return GLib.SOURCE_REMOVE

    # Session
    def session_Close(self, path):
        return GLib.Variant('()', ())


class KeyringError(Exception):
    def __init__(self, name, text):
        super().__init__(text)
        self.name = name
        self.text = text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--locked', action='store_true')
    parser.add_argument('--prompt-for-create', action='store_true')
    parser.add_argument('--prompt', choices=['accept', 'dismiss', 'hang'], default='accept')
    parser.add_argument('--hang', action='append', default=[])
    parser.add_argument('--replace', action='store_true')
    parser.add_argument('--log')
    options = parser.parse_args()

    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    keyring = Keyring(bus, options)
    loop = GLib.MainLoop()
    flags = Gio.BusNameOwnerFlags.ALLOW_REPLACEMENT | Gio.BusNameOwnerFlags.DO_NOT_QUEUE
    if options.replace:
        flags |= Gio.BusNameOwnerFlags.REPLACE
    state = {'owned': False, 'status': 0}

    def acquired(*_):
        state['owned'] = True
        keyring.log('owned')
        print('ready', flush=True)

    def lost(*_):
        keyring.log('lost')
        if not state['owned']:
            print('the name is taken', file=sys.stderr)
            state['status'] = 1
            loop.quit()

    Gio.bus_own_name_on_connection(bus, NAME, flags, acquired, lost)
    for number in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, number, loop.quit)
    loop.run()
    return state['status']


if __name__ == '__main__':
    sys.exit(main())
