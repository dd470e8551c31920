'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage, settle, fakeNative, loadPageApi } = require('./support/page');

const bridgeScripts = ['desktop-flags', 'push-notification-bridge', 'keychain-bridge', 'opener-patch', 'windows-style', 'admin-probe'];

// A page with the real page API; the native side answers every call with null unless told otherwise.
// Values made in the page's realm, as plain values of the test's realm.
const plain = (value) => JSON.parse(JSON.stringify(value));
const shown = (args) => args.map((a) => (a === undefined ? 'undefined' : JSON.stringify(a)));

function pageWithApi(handler = () => null, options) {
  const page = makePage(options);
  const calls = fakeNative(page, handler);
  loadPageApi(page);
  return { page, calls };
}

test('evaluating the six scripts twice installs each bridge once and probes twice', async () => {
  const { page, calls } = pageWithApi();
  const w = page.window;
  for (const name of bridgeScripts) page.runPageScript(name);
  const first = { push: w.tauriPushNotification, keychain: w.velmoKeychain, openUrl: w.__corvanta.opener.openUrl };
  w.isDesktopApp = false;
  w.isWebviewVelmo = false;
  page.document.getElementById('velmo-custom-style-windows').textContent = 'changed';
  for (const name of bridgeScripts) page.runPageScript(name);
  await settle();

  assert.equal(w.tauriPushNotification, first.push);
  assert.equal(w.velmoKeychain, first.keychain);
  assert.equal(w.__corvanta.opener.openUrl, first.openUrl);
  assert.equal(w.__corvanta.opener.__velmoPatched, true);
  assert.equal(w.isDesktopApp, true);
  assert.equal(w.isWebviewVelmo, true);
  const styles = page.document.querySelectorAll('#velmo-custom-style-windows');
  assert.equal(styles.length, 1);
  assert.equal(styles[0].parentNode, page.document.head);
  assert.equal(styles[0].textContent, 'button#themeToggle { right: unset; left: 10px; }');
  assert.deepEqual(
    calls.map((c) => [c.cmd, c.payload]),
    [
      ['set_admin_enabled', { enabled: false }],
      ['set_admin_enabled', { enabled: false }],
    ]
  );

  // One wrapping: the sanitised call reaches the native side once, with no program named.
  await w.__corvanta.opener.openUrl('https://example.test/', { app: 'use_default' });
  assert.deepEqual(calls.slice(2).map((c) => [c.cmd, c.payload]), [['plugin:opener|open_url', { url: 'https://example.test/' }]]);
  assert.deepEqual(page.errors, []);
});

test('a page that defined its own keychain or push function keeps it', () => {
  const { page } = pageWithApi();
  const ownKeychain = { mine: true };
  const ownPush = () => 'mine';
  page.window.velmoKeychain = ownKeychain;
  page.window.tauriPushNotification = ownPush;
  page.runPageScript('push-notification-bridge');
  page.runPageScript('keychain-bridge');
  assert.equal(page.window.velmoKeychain, ownKeychain);
  assert.equal(page.window.tauriPushNotification, ownPush);
});

test('the desktop flags overwrite what the page set, and a failing assignment writes its text', () => {
  const page = makePage();
  page.window.isWebviewVelmo = 'no';
  page.runPageScript('desktop-flags');
  assert.equal(page.window.isWebviewVelmo, true);
  assert.equal(page.window.isDesktopApp, true);

  const locked = makePage();
  Object.defineProperty(locked.window, 'isDesktopApp', {
    set() {
      throw new Error('locked');
    },
  });
  locked.runPageScript('desktop-flags');
  assert.deepEqual(locked.errorTexts(), ['inject isWebviewVelmo failed']);
});

test('a bridge whose installation fails writes its own text with the exception and installs nothing', () => {
  // Each script meets a member that reads as it should but refuses the script's assignment.
  const cases = [
    ['push-notification-bridge', (w) => [w, 'tauriPushNotification', undefined], 'inject tauriPushNotification failed'],
    ['keychain-bridge', (w) => [w, 'velmoKeychain', undefined], 'inject velmoKeychain failed'],
    ['opener-patch', (w) => [w.__corvanta.opener, 'openUrl', w.__corvanta.opener.openUrl], 'patch opener failed'],
  ];
  for (const [script, member, text] of cases) {
    const { page } = pageWithApi();
    const [object, name, value] = member(page.window);
    const refusal = new Error(`${name} is read-only`);
    Object.defineProperty(object, name, {
      get: () => value,
      set() {
        throw refusal;
      },
    });
    page.runPageScript(script);
    assert.equal(page.errors.length, 1, script);
    assert.equal(page.errors[0][0], text, script);
    assert.equal(page.errors[0][1], refusal, script);
    assert.equal(object[name], value, script);
    assert.deepEqual(page.uncaught, [], script);
  }
});

test('tauriPushNotification sends the payload and hands back the answer or the rejection', async () => {
  const payload = { title: 'Ana', message: 'Hi', data: { chatId: '7' } };
  let reject = false;
  const { page, calls } = pageWithApi(() => {
    if (reject) throw 'missing field `title`';
    return null;
  });
  page.runPageScript('push-notification-bridge');
  assert.equal(await page.window.tauriPushNotification(payload), null);
  assert.deepEqual(calls.map((c) => [c.cmd, c.payload]), [['tauri_push_notification', { payload }]]);
  reject = true;
  await assert.rejects(page.window.tauriPushNotification({}), (e) => e === 'missing field `title`');
  assert.deepEqual(page.errors, []);
});

test('tauriPushNotification looks for the invoke function at each call', async () => {
  const page = makePage();
  page.runPageScript('push-notification-bridge');
  await assert.rejects(page.window.tauriPushNotification({}), /invoke function not available/);
  fakeNative(page);
  loadPageApi(page);
  assert.equal(await page.window.tauriPushNotification({ title: 't', message: 'm', data: {} }), null);
  assert.deepEqual(page.errors, []);
});

test('velmoKeychain sends each member call with the parameters the page gave', async () => {
  const { page, calls } = pageWithApi((cmd, args) => {
    // The native side's own text for a missing key.
    if (cmd !== 'keychain_list_accounts' && !('email' in args)) throw `invalid args \`email\` for command \`${cmd}\`: command ${cmd} missing required key email`;
    if (cmd === 'keychain_save_credential' && !('password' in args))
      throw `invalid args \`password\` for command \`${cmd}\`: command ${cmd} missing required key password`;
    return cmd === 'keychain_list_accounts' ? ['a@x.test'] : null;
  });
  page.runPageScript('keychain-bridge');
  const k = page.window.velmoKeychain;
  assert.deepEqual(Object.keys(k), ['listAccounts', 'getCredential', 'saveCredential', 'deleteCredential']);

  assert.deepEqual(plain(await k.listAccounts()), ['a@x.test']);
  await k.listAccounts('a@x.test');
  await k.getCredential('a@x.test');
  await k.saveCredential('a@x.test', 'pw');
  await k.deleteCredential('a@x.test');
  await assert.rejects(k.saveCredential('a@x.test'), /missing required key password/);
  await assert.rejects(k.getCredential(), /missing required key email/);
  assert.deepEqual(
    calls.map((c) => [c.cmd, c.payload]),
    [
      ['keychain_list_accounts', {}],
      ['keychain_list_accounts', { email: 'a@x.test' }],
      ['keychain_get_credential', { email: 'a@x.test' }],
      ['keychain_save_credential', { email: 'a@x.test', password: 'pw' }],
      ['keychain_delete_credential', { email: 'a@x.test' }],
      ['keychain_save_credential', { email: 'a@x.test' }],
      ['keychain_get_credential', {}],
    ]
  );
});

test('the keychain bridge needs the invoke function when it is evaluated', async () => {
  const late = makePage();
  late.runPageScript('keychain-bridge');
  fakeNative(late);
  loadPageApi(late);
  assert.equal(late.window.velmoKeychain, undefined);
  assert.deepEqual(late.errors, []);

  // The core module's invoke comes before one on the object itself; the object's serves when alone.
  const seen = [];
  const record = (where) => async (cmd) => seen.push([where, cmd]);
  for (const api of [{ core: { invoke: record('core') }, invoke: record('object') }, { invoke: record('object') }]) {
    const page = makePage();
    page.window.__corvanta = api;
    page.runPageScript('keychain-bridge');
    await page.window.velmoKeychain.listAccounts();
  }
  assert.deepEqual(seen, [
    ['core', 'keychain_list_accounts'],
    ['object', 'keychain_list_accounts'],
  ]);
});

test('the opener patch drops app "use_default" and passes other options unchanged', async () => {
  const page = makePage();
  const received = [];
  const opener = {
    openUrl(url, options) {
      received.push({ self: this, args: [...arguments] });
      return 'result';
    },
  };
  page.window.__corvanta = { opener };
  page.runPageScript('opener-patch');
  const options = { app: 'use_default', newWindow: true };
  const absentAppOptions = { app: 'firefox' };
  const cases = [
    [[options], [{ newWindow: true }]],
    [['firefox'], ['firefox']],
    [[null], [null]],
    [[], [undefined]],
    [[absentAppOptions], [absentAppOptions]],
  ];
  for (const [given, expected] of cases) {
    assert.equal(opener.openUrl('https://example.test/', ...given), 'result');
    const last = received.at(-1);
    assert.equal(last.self, opener);
    assert.deepEqual(shown(last.args), shown(['https://example.test/', ...expected]), JSON.stringify(given));
  }
  assert.equal(received[4].args[1], absentAppOptions);
  assert.deepEqual(options, { app: 'use_default', newWindow: true }, 'the caller object is not changed');
  assert.deepEqual(page.errors, []);
});

test('a failing sanitise writes its text and calls the wrapped function once with the options unchanged', () => {
  const page = makePage();
  const received = [];
  page.window.__corvanta = { opener: { openUrl: (url, options) => received.push(options) } };
  page.runPageScript('opener-patch');
  const hostile = {
    get app() {
      throw new Error('boom');
    },
  };
  page.window.__corvanta.opener.openUrl('https://example.test/', hostile);
  assert.deepEqual(received, [hostile]);
  assert.deepEqual(page.errorTexts(), ['sanitize openUrl options failed']);
});

test('the opener patch leaves a missing opener or openUrl alone', () => {
  for (const api of [undefined, {}, { opener: { openUrl: 'not a function' } }]) {
    const page = makePage();
    if (api) page.window.__corvanta = api;
    page.runPageScript('opener-patch');
    assert.equal(api && api.opener && api.opener.__velmoPatched, undefined);
    assert.deepEqual(page.errors, []);
  }
});

test('the style rule needs a head: without one the script writes its text', () => {
  const page = makePage();
  page.document.head.remove();
  page.runPageScript('windows-style');
  assert.deepEqual(page.errorTexts(), ['inject css failed']);
  assert.equal(page.document.getElementById('velmo-custom-style-windows'), null);
});

test('the admin probe enables the Admin item for a truthy super and disables it otherwise', async () => {
  const cases = [
    [true, true],
    [1, true],
    ['yes', true],
    [{}, true],
    [undefined, false],
    [false, false],
    [0, false],
    ['', false],
    [null, false],
  ];
  for (const [value, enabled] of cases) {
    const { page, calls } = pageWithApi();
    if (value !== undefined) page.window.super = value;
    page.runPageScript('admin-probe');
    await settle();
    assert.deepEqual(calls.map((c) => [c.cmd, c.payload]), [['set_admin_enabled', { enabled }]], `super = ${JSON.stringify(value)}`);
  }
});

test('a rejected admin probe writes its text; without a page API it does nothing', async () => {
  const { page } = pageWithApi(() => {
    throw 'Command set_admin_enabled not allowed by ACL';
  });
  page.runPageScript('admin-probe');
  await settle();
  assert.deepEqual(page.errors, [['invoke set_admin_enabled failed', 'Command set_admin_enabled not allowed by ACL']]);

  const bare = makePage();
  bare.window.super = true;
  bare.runPageScript('admin-probe');
  await settle();
  assert.deepEqual(bare.errors, []);
  assert.deepEqual(bare.uncaught, []);
});
