'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage, fakeClock, settle, fakeNative, loadPageApi, pageApiScript } = require('./support/page');

const MARKER = '__TEMPLATE_windows__';
const windowsForm = () => pageApiScript('notification-plugin').replaceAll(MARKER, 'true');

// A page with the plugin script in its Windows form, run before the page API as the framework orders them.
function notificationPage(granted) {
  const page = makePage();
  const clock = fakeClock(page.window);
  page.run(windowsForm());
  const calls = fakeNative(page, (cmd) => {
    if (cmd === 'plugin:notification|is_permission_granted') return granted;
    if (cmd === 'plugin:notification|request_permission') return granted ? 'granted' : 'denied';
    return null;
  });
  loadPageApi(page);
  return { page, clock, calls, commands: () => calls.map((c) => [c.cmd.replace('plugin:notification|', ''), c.payload]) };
}

test('the plugin script holds the marker once, and the Windows form is 16 characters shorter', () => {
  const script = pageApiScript('notification-plugin');
  assert.equal(script.split(MARKER).length, 2);
  const edited = windowsForm();
  assert.ok(!edited.includes(MARKER));
  assert.equal(script.length - edited.length, 16);
});

test('in the Windows form a new Notification is sent through the plugin once permission is known', async () => {
  const t = notificationPage(true);
  const N = t.page.window.Notification;
  assert.equal(N.permission, 'default');
  t.clock.tick(0);
  await settle();
  assert.equal(N.permission, 'granted');
  const n = new N('Ana', { body: 'Hello', tag: 't1', ignored: 1 });
  assert.equal(n.title, 'Ana');
  assert.equal(n.body, 'Hello');
  assert.ok(n instanceof t.page.window.EventTarget);
  await settle();
  assert.deepEqual(t.commands(), [
    ['is_permission_granted', {}],
    ['notify', { options: { title: 'Ana', body: 'Hello', tag: 't1' } }],
  ]);
  assert.deepEqual(t.page.errors, []);
});

test('a body that is not a text is sent as its text, as the web Notification takes it', async () => {
  const t = notificationPage(true);
  const N = t.page.window.Notification;
  const n = new N(7, { body: 5 });
  assert.equal(n.title, '7');
  assert.equal(n.body, '5');
  await settle();
  assert.deepEqual(t.commands().at(-1), ['notify', { options: { title: '7', body: '5' } }]);
});

test('without permission nothing is shown, and requestPermission asks the plugin', async () => {
  const t = notificationPage(false);
  const N = t.page.window.Notification;
  new N('Ana');
  await settle();
  assert.equal(N.permission, 'denied');
  let fromCallback;
  assert.equal(await N.requestPermission((state) => (fromCallback = state)), 'denied');
  await settle();
  assert.equal(fromCallback, 'denied');
  assert.deepEqual(t.commands(), [
    ['is_permission_granted', {}],
    ['request_permission', {}],
  ]);
  assert.throws(() => new N(), t.page.window.TypeError);
});

test('outside Windows the page keeps its own Notification', () => {
  const page = makePage();
  const own = function Notification() {};
  page.window.Notification = own;
  page.run(pageApiScript('notification-plugin').replaceAll(MARKER, 'false'));
  assert.equal(page.window.Notification, own);
  assert.deepEqual(page.errors, []);
});
