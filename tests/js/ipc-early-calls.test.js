'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage, settle, loadPageApi, pageApiScript } = require('./support/page');

// WebKit runs the start-up scripts of the isolated world (bridge) and of the page world in either
// order; jsdom has one world, so the order is played out here by hand. Every call must reach the native
// side exactly once either way.
function nativeSide(page) {
  const posted = [];
  page.window.webkit = {
    messageHandlers: {
      corvanta: {
        postMessage(message) {
          const call = JSON.parse(message);
          posted.push(call.cmd);
          return Promise.resolve(JSON.stringify({ ok: true, value: call.cmd }));
        },
      },
    },
  };
  return posted;
}
const startBridge = (page) => {
  page.run(pageApiScript('ipc-bridge-linux'));
  page.run(pageApiScript('ipc-bridge-ready-linux'));
};

test('a call made before the bridge listens is sent once the bridge is up, and only once', async () => {
  const page = makePage();
  page.run(pageApiScript('ipc-early-calls-linux'));
  loadPageApi(page);
  let early = 'pending';
  page.window.__corvanta.core.invoke('early', {}).then((value) => (early = value));
  const posted = nativeSide(page);
  startBridge(page);
  await settle();
  assert.equal(early, 'early');
  assert.equal(await page.window.__corvanta.core.invoke('later', {}), 'later');
  page.window.document.dispatchEvent(new page.window.CustomEvent('corvanta:ipc-ready'));
  await settle();
  assert.deepEqual(posted, ['early', 'later']);
});

test('with the bridge up first, calls go out once and a forged ready signal resends nothing', async () => {
  const page = makePage();
  const posted = nativeSide(page);
  startBridge(page);
  page.run(pageApiScript('ipc-early-calls-linux'));
  loadPageApi(page);
  assert.equal(await page.window.__corvanta.core.invoke('first', {}), 'first');
  page.window.document.dispatchEvent(new page.window.CustomEvent('corvanta:ipc-ready'));
  await settle();
  assert.deepEqual(posted, ['first']);
});
