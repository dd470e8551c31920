'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { TEST_KEY, makePage, settle, loadPageApi, pageApiScript } = require('./support/page');

// The page API over the Linux bridge, with a fake message handler in place of the native side. jsdom has
// one script world, so both scripts run in it; the bridge only talks to the page API through events.
function bridgedPage(answer) {
  const page = makePage();
  const posted = [];
  page.window.webkit = {
    messageHandlers: {
      corvanta: {
        postMessage(message) {
          posted.push(message);
          return answer(JSON.parse(message));
        },
      },
    },
  };
  page.run(pageApiScript('ipc-bridge-linux'));
  loadPageApi(page);
  return { page, posted, invoke: page.window.__corvanta.core.invoke };
}

async function outcome(promise) {
  let result = 'pending';
  promise.then(
    (value) => (result = { resolved: value }),
    (error) => (result = { rejected: error })
  );
  await settle();
  return result;
}

test('the bridge posts the call text and turns the native answer into the call result', async () => {
  const t = bridgedPage(async (call) => {
    switch (call.cmd) {
      case 'greet':
        return JSON.stringify({ ok: true, value: { hello: call.payload.name } });
      case 'refused':
        return JSON.stringify({ ok: false, value: 'Command refused not allowed by ACL' });
      case 'dropped':
        return new Promise(() => {});
      case 'broken':
        return '{not json';
      case 'empty':
        return JSON.stringify({ ok: true });
      default:
        throw new Error('handler failed');
    }
  });
  const cases = [
    ['greet', { resolved: { hello: 'Ana' } }],
    ['refused', { rejected: 'Command refused not allowed by ACL' }],
    ['dropped', 'pending'],
    ['broken', { rejected: 'invalid answer from the native side' }],
    ['empty', { resolved: null }],
    ['thrown', { rejected: 'handler failed' }],
  ];
  for (const [cmd, expected] of cases) {
    assert.deepEqual(JSON.parse(JSON.stringify(await outcome(t.invoke(cmd, { name: 'Ana' })))), expected, cmd);
  }
  assert.equal(typeof t.posted[0], 'string');
  assert.deepEqual(JSON.parse(t.posted[0]), { id: JSON.parse(t.posted[0]).id, cmd: 'greet', payload: { name: 'Ana' }, key: TEST_KEY });
  assert.equal(t.posted.length, cases.length);
});

test('the bridge ignores events that are not calls and installs nothing without the message handler', async () => {
  const t = bridgedPage(async () => JSON.stringify({ ok: true, value: 1 }));
  for (const detail of [undefined, 'not json', JSON.stringify({ cmd: 'x' }), JSON.stringify({ id: '1', cmd: 'x' })]) {
    t.page.document.dispatchEvent(new t.page.window.CustomEvent('corvanta:ipc', { detail }));
  }
  await settle();
  assert.deepEqual(t.posted, []);

  const bare = makePage();
  bare.run(pageApiScript('ipc-bridge-linux'));
  loadPageApi(bare);
  assert.equal(await outcome(bare.window.__corvanta.core.invoke('greet', {})), 'pending');
  assert.deepEqual(bare.uncaught, []);
});
