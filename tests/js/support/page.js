// A jsdom page in which the real script files run, with the console, timers and native side under the
// test's control.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { JSDOM, VirtualConsole } = require('jsdom');

const root = path.resolve(__dirname, '../../..');
const TEST_KEY = 'k3y-for-tests';

function source(relative) {
  return fs.readFileSync(path.join(root, relative), 'utf8');
}

const pageScript = (name) => source(`src/page-scripts/${name}.js`);
const pageApiScript = (name) => source(`framework/page-api/${name}.js`);

// Timers the test advances by hand; replaces the window's own so no test waits on a clock.
function fakeClock(window) {
  let now = 0;
  let nextId = 1;
  const timers = new Map();
  window.setTimeout = (fn, ms = 0) => {
    const id = nextId++;
    timers.set(id, { fn, at: now + ms });
    return id;
  };
  window.clearTimeout = (id) => timers.delete(id);
  return {
    pending: () => timers.size,
    tick(ms) {
      const end = now + ms;
      for (;;) {
        const due = [...timers.entries()].filter(([, t]) => t.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
        if (!due) break;
        timers.delete(due[0]);
        now = due[1].at;
        due[1].fn();
      }
      now = end;
    },
  };
}

// Lets every queued promise job and event of the page run.
async function settle() {
  for (let i = 0; i < 20; i++) await new Promise((resolve) => setImmediate(resolve));
}

// A new page. `width` sets the window's inner width; `html` the document.
function makePage({ html = '<!doctype html><html><head></head><body></body></html>', url = 'https://app.example.test/inbox', width = 1280 } = {}) {
  const errors = [];
  const uncaught = [];
  const virtualConsole = new VirtualConsole();
  virtualConsole.on('error', (...args) => errors.push(args));
  virtualConsole.on('jsdomError', (e) => uncaught.push(e));
  const dom = new JSDOM(html, { url, runScripts: 'outside-only', pretendToBeVisual: true, virtualConsole });
  const { window } = dom;
  const page = {
    window,
    document: window.document,
    errors,
    uncaught,
    // The console error texts, without the exceptions that follow them.
    errorTexts: () => errors.map((args) => args[0]),
    run(text) {
      window.eval(text);
    },
    runPageScript(name) {
      page.run(pageScript(name));
    },
    setWidth(px) {
      Object.defineProperty(window, 'innerWidth', { value: px, configurable: true, writable: true });
    },
    resize(px) {
      page.setWidth(px);
      window.dispatchEvent(new window.Event('resize'));
    },
  };
  page.setWidth(width);
  return page;
}

// The platform's page channel as the page API sees it: window.__corvantaIpc, there before the page API
// runs. The handler answers each call (a returned value resolves, a thrown value rejects, `NO_ANSWER`
// drops the call); the answer's text comes back after the current job, as from the native side.
const NO_ANSWER = Symbol('no answer');
function fakeNative(page, handler = () => null) {
  const calls = [];
  const channel = (text, answer) => {
    const call = JSON.parse(text);
    calls.push(call);
    let ok = true;
    let value;
    try {
      value = handler(call.cmd, call.payload);
    } catch (e) {
      ok = false;
      value = e;
    }
    if (value === NO_ANSWER) return;
    const reply = JSON.stringify({ ok, value: value === undefined ? null : value });
    Promise.resolve().then(() => answer(reply));
  };
  Object.defineProperty(page.window, '__corvantaIpc', { value: channel, configurable: true });
  return calls;
}

// The three page-API scripts as the framework injects them, the key in place.
function loadPageApi(page) {
  page.run(pageApiScript('core').replace('__CORVANTA_INVOKE_KEY__', TEST_KEY));
  page.run(pageApiScript('notification'));
  page.run(pageApiScript('opener'));
}

// A native window whose maximized state follows the window commands it receives.
function nativeWindow({ maximized = false } = {}) {
  const state = { maximized, hidden: false, minimized: false, dragging: 0 };
  const handler = (cmd) => {
    switch (cmd) {
      case 'plugin:window|is_maximized':
        return state.maximized;
      case 'plugin:window|maximize':
        state.maximized = true;
        return null;
      case 'plugin:window|unmaximize':
        state.maximized = false;
        return null;
      case 'plugin:window|minimize':
        state.minimized = true;
        return null;
      case 'plugin:window|hide':
        state.hidden = true;
        return null;
      case 'plugin:window|start_dragging':
        state.dragging++;
        return null;
      default:
        throw `Command ${cmd} not allowed by ACL`;
    }
  };
  return { state, handler };
}

module.exports = { TEST_KEY, NO_ANSWER, pageScript, pageApiScript, makePage, fakeClock, settle, fakeNative, loadPageApi, nativeWindow };
