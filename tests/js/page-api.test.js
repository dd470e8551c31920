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
  for (const name of ['notification', 'opener', 'notification-plugin', 'opener-link-click']) {
    assert.ok(!pageApiScript(name).includes('__CORVANTA_INVOKE_KEY__'), name);
  }
});

test('every call carries the key, which the page API object does not show', async () => {
  const { page, calls, api } = pageWithApi(() => 'pong');
  assert.equal(await api.core.invoke('greet', { name: 'Ana' }), 'pong');
  await api.core.invoke('greet');
  assert.deepEqual(calls, [
    { cmd: 'greet', payload: { name: 'Ana' }, key: TEST_KEY },
    { cmd: 'greet', payload: {}, key: TEST_KEY },
  ]);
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

// A page whose channel keeps each call's answer function for the test to call.
function pageWithHeldAnswers() {
  const page = makePage();
  const answers = [];
  Object.defineProperty(page.window, '__corvantaIpc', { value: (text, answer) => answers.push(answer), configurable: true });
  loadPageApi(page);
  return { page, answers, api: page.window.__corvanta };
}

test('each answer text settles its own call as it says, and only its first answer counts', async () => {
  const { page, answers, api } = pageWithHeldAnswers();
  const cases = [
    ['{"ok":true,"value":{"hello":"Ana"}}', { resolved: { hello: 'Ana' } }],
    ['{"ok":false,"value":"Command refused not allowed by ACL"}', { rejected: 'Command refused not allowed by ACL' }],
    ['{"ok":true}', { resolved: null }],
    ['{"ok":"yes","value":1}', { rejected: 1 }],
    ['{not json', { rejected: 'invalid answer from the native side' }],
    ['null', { rejected: 'invalid answer from the native side' }],
  ];
  const outcomes = cases.map(() => api.core.invoke('x', {}).then((v) => ({ resolved: v }), (e) => ({ rejected: e })));
  // Answered in the opposite order: each answer belongs to its call, not to the latest.
  for (let i = cases.length - 1; i >= 0; i--) answers[i](cases[i][0]);
  for (let i = 0; i < cases.length; i++) answers[i]('{"ok":true,"value":"again"}');
  for (let i = 0; i < cases.length; i++) assert.deepEqual(plain(await outcomes[i]), cases[i][1], cases[i][0]);
  assert.deepEqual(page.uncaught, []);
});

test('no page script reaches the channel, nor receives the calls by putting its own in its place', async () => {
  const { page, calls, api } = pageWithApi(() => 'answer');
  assert.equal('__corvantaIpc' in page.window, false);
  const taken = [];
  page.window.__corvantaIpc = (text) => taken.push(text);
  assert.equal(await api.core.invoke('x', {}), 'answer');
  assert.deepEqual(taken, []);
  assert.equal(calls.length, 1);
});

test('without a channel every call stays pending', async () => {
  const page = makePage();
  loadPageApi(page);
  assert.equal(await state(page.window.__corvanta.core.invoke('greet', {})), 'pending');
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
