'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { TEST_KEY, NO_ANSWER, makePage, settle, fakeNative, loadPageApi, pageApiScript } = require('./support/page');

const plain = (value) => JSON.parse(JSON.stringify(value));

// Tells whether a promise has settled once the page has run everything queued, and how.
async function state(promise) {
  let result = 'pending';
  promise.then(
    (value) => (result = { resolved: value }),
    (error) => (result = { rejected: error })
  );
  await settle();
  return result;
}

function pageWithApi(handler) {
  const page = makePage();
  const calls = fakeNative(page, handler);
  loadPageApi(page);
  return { page, calls, api: page.window.__corvanta };
}

test('the framework script holds the invoke key placeholder exactly once', () => {
  assert.equal(pageApiScript('core').split('__CORVANTA_INVOKE_KEY__').length, 2);
  for (const name of ['notification', 'opener', 'notification-plugin', 'opener-link-click', 'ipc-bridge-linux']) {
    assert.ok(!pageApiScript(name).includes('__CORVANTA_INVOKE_KEY__'), name);
  }
});

test('every call carries the key, which the page API object does not show', async () => {
  const { page, calls, api } = pageWithApi(() => 'pong');
  assert.equal(await api.core.invoke('greet', { name: 'Ana' }), 'pong');
  await api.core.invoke('greet');
  assert.deepEqual(calls, [
    { id: calls[0].id, cmd: 'greet', payload: { name: 'Ana' }, key: TEST_KEY },
    { id: calls[1].id, cmd: 'greet', payload: {}, key: TEST_KEY },
  ]);
  assert.notEqual(calls[0].id, calls[1].id);
  const texts = (object) =>
    Object.getOwnPropertyNames(object).map((name) => {
      const value = object[name];
      return typeof value === 'string' || typeof value === 'function' ? String(value) : '';
    });
  for (const object of [api, api.core, api.window, api.window.currentWindow(), page.window]) {
    assert.ok(!texts(object).some((text) => text.includes(TEST_KEY)));
  }
});

test('invoke resolves with the answer value and rejects with the error value', async () => {
  const answers = { obj: { a: [1, 'x'], b: null }, list: ['a', 'b'], nothing: null, no: false, text: 'hello' };
  const { api } = pageWithApi((cmd) => {
    if (cmd in answers) return answers[cmd];
    throw `Command ${cmd} not allowed by ACL`;
  });
  for (const [cmd, value] of Object.entries(answers)) assert.deepEqual(plain(await api.core.invoke(cmd, {})), value, cmd);
  await assert.rejects(api.core.invoke('plugin:window|close', {}), (e) => e === 'Command plugin:window|close not allowed by ACL');
  assert.equal(api.invoke, api.core.invoke);
});

test('a dropped call stays pending while later calls are answered', async () => {
  const { api } = pageWithApi((cmd) => (cmd === 'dropped' ? NO_ANSWER : 'ok'));
  const dropped = api.core.invoke('dropped', {});
  assert.equal(await api.core.invoke('answered', {}), 'ok');
  assert.equal(await state(dropped), 'pending');
});

test('replies for unknown ids, repeated replies and malformed replies are ignored', async () => {
  const page = makePage();
  const replies = [];
  const reply = (detail) => page.document.dispatchEvent(new page.window.CustomEvent('corvanta:ipc-reply', { detail }));
  page.document.addEventListener('corvanta:ipc', (event) => replies.push(JSON.parse(event.detail).id));
  loadPageApi(page);
  const api = page.window.__corvanta;
  const call = api.core.invoke('x', {});
  const id = replies[0];
  reply('not json');
  reply(JSON.stringify(null));
  reply(JSON.stringify({ id: id + 100, ok: true, value: 'other' }));
  assert.equal(await state(call), 'pending');
  reply(JSON.stringify({ id, ok: true, value: 'first' }));
  reply(JSON.stringify({ id, ok: false, value: 'second' }));
  assert.deepEqual(await state(call), { resolved: 'first' });
  assert.deepEqual(page.uncaught, []);
});

test('a page listener that stops the reply event does not keep the answer from the call', async () => {
  const { page, api } = pageWithApi(() => 'answer');
  page.document.addEventListener('corvanta:ipc-reply', (e) => e.stopImmediatePropagation(), true);
  page.window.addEventListener('corvanta:ipc-reply', (e) => e.stopImmediatePropagation(), true);
  assert.equal(await api.core.invoke('x', {}), 'answer');
});

test('a call that cannot be sent rejects with a text and sends nothing', async () => {
  const { page, calls, api } = pageWithApi(() => null);
  const cyclic = {};
  cyclic.self = cyclic;
  const cases = [
    ['', {}],
    [42, {}],
    ['x', cyclic],
    ['x', { n: page.window.BigInt(1) }],
  ];
  for (const [cmd, args] of cases) {
    await assert.rejects(api.core.invoke(cmd, args), (e) => typeof e === 'string' && e.length > 0);
  }
  assert.deepEqual(calls, []);
});

test('the current window sends one window command per operation', async () => {
  const { calls, api } = pageWithApi((cmd) => (cmd === 'plugin:window|is_maximized' ? true : null));
  const win = api.window.currentWindow();
  assert.equal(api.window.thisWindow(), win);
  assert.equal(await win.isMaximized(), true);
  for (const op of ['maximize', 'unmaximize', 'minimize', 'hide', 'startDragging']) assert.equal(await win[op](), null);
  assert.deepEqual(
    calls.map((c) => [c.cmd, c.payload]),
    ['is_maximized', 'maximize', 'unmaximize', 'minimize', 'hide', 'start_dragging'].map((c) => [`plugin:window|${c}`, {}])
  );
});

test('the page API is created once per document and the page cannot replace its framework members', () => {
  const { page, api } = pageWithApi();
  page.run(pageApiScript('core'));
  assert.equal(page.window.__corvanta, api);
  page.run("window.__corvanta = 'replaced'; __corvanta.core = {}; __corvanta.window = {}; __corvanta.invoke = null;");
  assert.equal(page.window.__corvanta, api);
  assert.equal(typeof api.core.invoke, 'function');
  assert.equal(typeof api.window.currentWindow, 'function');
  assert.equal(api.invoke, api.core.invoke);
});

test('openUrl sends the URL and a program only when one is named', async () => {
  const { calls, api } = pageWithApi((cmd, args) => {
    if (!/^(https?:|mailto:|tel:)/.test(args.url) || 'with' in args)
      throw `Not allowed to open url ${args.url}${'with' in args ? ` with ${args.with}` : ''}`;
    return null;
  });
  assert.equal(await api.opener.openUrl('https://example.test/a'), null);
  await assert.rejects(api.opener.openUrl('https://example.test/a', 'firefox'), (e) => e === 'Not allowed to open url https://example.test/a with firefox');
  await assert.rejects(api.opener.openUrl('file:///etc/passwd'), (e) => e === 'Not allowed to open url file:///etc/passwd');
  assert.deepEqual(
    calls.map((c) => [c.cmd, c.payload]),
    [
      ['plugin:opener|open_url', { url: 'https://example.test/a' }],
      ['plugin:opener|open_url', { url: 'https://example.test/a', with: 'firefox' }],
      ['plugin:opener|open_url', { url: 'file:///etc/passwd' }],
    ]
  );
});

test('the notification module calls the plugin commands', async () => {
  const { calls, api } = pageWithApi((cmd) => (cmd === 'plugin:notification|request_permission' ? 'granted' : true));
  assert.equal(await api.notification.isPermissionGranted(), true);
  assert.equal(await api.notification.requestPermission(), 'granted');
  await api.notification.sendNotification('Hello');
  await api.notification.sendNotification({ title: 'T', body: 'B' });
  assert.deepEqual(
    calls.map((c) => [c.cmd, c.payload]),
    [
      ['plugin:notification|is_permission_granted', {}],
      ['plugin:notification|request_permission', {}],
      ['plugin:notification|notify', { options: { title: 'Hello' } }],
      ['plugin:notification|notify', { options: { title: 'T', body: 'B' } }],
    ]
  );
});

test('the plugin page APIs add nothing when the page API object is missing', () => {
  const page = makePage();
  page.run(pageApiScript('notification'));
  page.run(pageApiScript('opener'));
  assert.equal(page.window.__corvanta, undefined);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(page.uncaught, []);
});
