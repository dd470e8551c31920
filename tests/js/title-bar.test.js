'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage, fakeClock, settle, fakeNative, loadPageApi, nativeWindow } = require('./support/page');

// A page with the real page API over a fake native side holding one window.
function pageWithWindow({ maximized = false, width } = {}) {
  const page = makePage({ width });
  const clock = fakeClock(page.window);
  const native = nativeWindow({ maximized });
  const calls = fakeNative(page, native.handler);
  loadPageApi(page);
  page.runPageScript('title-bar');
  const commands = () => calls.map((c) => c.cmd.replace('plugin:window|', ''));
  const drag = page.document.getElementById('velmo-drag-region');
  const fire = (type, target = drag) => target.dispatchEvent(new page.window.MouseEvent(type, { bubbles: true, button: 0 }));
  const button = (title) => page.document.querySelector(`#velmo-controls-windows button[title="${title}"]`);
  return { page, clock, native, calls, commands, drag, fire, button };
}

test('adds the drag region and the button bar after the root element children', () => {
  const page = makePage({ width: 1280 });
  page.runPageScript('title-bar');
  const root = page.document.documentElement;
  const [head, body, drag, bar] = root.children;
  assert.equal(head.localName, 'head');
  assert.equal(body.localName, 'body');
  assert.equal(drag.id, 'velmo-drag-region');
  assert.equal(bar.id, 'velmo-controls-windows');

  const d = drag.style;
  assert.deepEqual(
    [d.position, d.top, d.right, d.height, d.width, d.zIndex, d.cursor, d.pointerEvents],
    ['fixed', '0px', '0px', '20px', 'calc(100% - 320px)', '98', 'move', 'auto']
  );
  const b = bar.style;
  assert.deepEqual([b.position, b.top, b.right, b.display, b.gap, b.zIndex, b.pointerEvents], ['fixed', '0px', '0px', 'flex', '0px', '99', 'auto']);
  assert.equal(b.WebkitAppRegion, 'no-drag');

  const buttons = [...bar.children];
  assert.deepEqual(
    buttons.map((x) => [x.localName, x.title, x.textContent]),
    [
      ['button', 'Minimize', '\u2014'],
      ['button', 'Maximize/Restore', '\u20DE'],
      ['button', 'Close', '\u2715'],
    ]
  );
  // jsdom's style parser drops the border shorthand "none", so the border is not checked here.
  for (const x of buttons) {
    const s = x.style;
    assert.deepEqual(
      [s.width, s.height, s.background, s.padding, s.cursor, s.color, s.fontSize, s.lineHeight, s.textAlign],
      ['40px', '40px', 'transparent', '0px', 'pointer', 'rgb(140, 140, 140)', '16px', '25px', 'center']
    );
  }
  assert.deepEqual(page.errors, []);
});

test('hovering a button lights its background and leaving restores it', () => {
  const page = makePage();
  page.runPageScript('title-bar');
  const close = page.document.querySelector('button[title="Close"]');
  close.dispatchEvent(new page.window.MouseEvent('mouseenter'));
  assert.equal(close.style.background, 'rgba(255, 255, 255, 0.1)');
  close.dispatchEvent(new page.window.MouseEvent('mouseleave'));
  assert.equal(close.style.background, 'transparent');
});

test('a second evaluation adds nothing, and a page holding the drag region id gets no title bar', () => {
  const page = makePage();
  page.runPageScript('title-bar');
  page.runPageScript('title-bar');
  assert.equal(page.document.querySelectorAll('#velmo-drag-region').length, 1);
  assert.equal(page.document.querySelectorAll('#velmo-controls-windows').length, 1);

  const own = makePage({ html: '<html><body><div id="velmo-drag-region"></div></body></html>' });
  own.runPageScript('title-bar');
  assert.equal(own.document.querySelectorAll('#velmo-drag-region').length, 1);
  assert.equal(own.document.getElementById('velmo-controls-windows'), null);
});

test('the drag region width follows the inner width at 720 pixels, also across a resize', () => {
  for (const [width, expected] of [
    [320, 'calc(100% - 100px)'],
    [720, 'calc(100% - 100px)'],
    [721, 'calc(100% - 320px)'],
    [1920, 'calc(100% - 320px)'],
  ]) {
    const page = makePage({ width });
    page.runPageScript('title-bar');
    assert.equal(page.document.getElementById('velmo-drag-region').style.width, expected, `width ${width}`);
  }
  const page = makePage({ width: 721 });
  page.runPageScript('title-bar');
  const drag = page.document.getElementById('velmo-drag-region');
  page.resize(720);
  assert.equal(drag.style.width, 'calc(100% - 100px)');
  page.resize(721);
  assert.equal(drag.style.width, 'calc(100% - 320px)');
});

test('a press released before 200 ms never drags', async () => {
  const t = pageWithWindow();
  t.fire('mousedown');
  t.clock.tick(199);
  t.fire('mouseup');
  t.clock.tick(1000);
  await settle();
  assert.deepEqual(t.commands(), []);
});

test('a press held 200 ms drags, restoring a maximized window first', async () => {
  for (const [maximized, expected] of [
    [true, ['is_maximized', 'unmaximize', 'start_dragging']],
    [false, ['is_maximized', 'start_dragging']],
  ]) {
    const t = pageWithWindow({ maximized });
    t.fire('mousedown');
    t.clock.tick(200);
    await settle();
    t.fire('mouseup');
    assert.deepEqual(t.commands(), expected, `maximized ${maximized}`);
    assert.deepEqual(t.calls.map((c) => c.payload), expected.map(() => ({})));
    assert.equal(t.native.state.maximized, false);
    assert.deepEqual(t.page.errors, []);
  }
});

test('a release outside the drag region does not cancel the drag', async () => {
  const t = pageWithWindow();
  t.fire('mousedown');
  t.fire('mouseup', t.page.document.body);
  t.clock.tick(200);
  await settle();
  assert.deepEqual(t.commands(), ['is_maximized', 'start_dragging']);
});

test('a double click toggles maximize once and starts no drag', async () => {
  for (const [maximized, toggle] of [
    [false, 'maximize'],
    [true, 'unmaximize'],
  ]) {
    const t = pageWithWindow({ maximized });
    // The browser's sequence for a double click; the second press is still pending at the dblclick.
    t.fire('mousedown');
    t.fire('mouseup');
    t.fire('mousedown');
    t.fire('dblclick');
    t.clock.tick(1000);
    await settle();
    t.fire('mouseup');
    assert.deepEqual(t.commands(), ['is_maximized', toggle]);
    assert.equal(t.native.state.maximized, !maximized);
    assert.equal(t.native.state.dragging, 0);
  }
});

test('the buttons minimize, toggle maximize and hide through the page API', async () => {
  for (const [title, maximized, expected] of [
    ['Minimize', false, ['minimize']],
    ['Maximize/Restore', false, ['is_maximized', 'maximize']],
    ['Maximize/Restore', true, ['is_maximized', 'unmaximize']],
    ['Close', false, ['hide']],
  ]) {
    const t = pageWithWindow({ maximized });
    t.button(title).click();
    await settle();
    assert.deepEqual(t.commands(), expected, title);
    assert.deepEqual(t.page.errors, []);
  }
});

test('without a page API the bar is still added, the buttons write their failure texts and drags do nothing', async () => {
  const page = makePage();
  const clock = fakeClock(page.window);
  page.runPageScript('title-bar');
  const drag = page.document.getElementById('velmo-drag-region');
  drag.dispatchEvent(new page.window.MouseEvent('mousedown'));
  clock.tick(200);
  drag.dispatchEvent(new page.window.MouseEvent('dblclick'));
  await settle();
  assert.deepEqual(page.errors, []);

  for (const title of ['Close', 'Minimize', 'Maximize/Restore']) {
    page.document.querySelector(`button[title="${title}"]`).click();
  }
  await settle();
  assert.deepEqual(page.errorTexts(), ['close fail', 'min fail', 'max fail']);
  for (const [, error] of page.errors) assert.match(String(error), /window API not available/);
  assert.deepEqual(page.uncaught, []);
});

test('the window getter is taken under its second name, and a getter giving nothing means no window', async () => {
  const page = makePage();
  const seen = [];
  const win = { minimize: async () => seen.push('minimize') };
  page.window.__corvanta = { window: { thisWindow: async () => win } };
  page.runPageScript('title-bar');
  page.document.querySelector('button[title="Minimize"]').click();
  await settle();
  assert.deepEqual(seen, ['minimize']);

  const empty = makePage();
  empty.window.__corvanta = { window: { currentWindow: () => undefined, thisWindow: () => win } };
  empty.runPageScript('title-bar');
  empty.document.querySelector('button[title="Minimize"]').click();
  await settle();
  assert.deepEqual(seen, ['minimize']);
  assert.deepEqual(empty.errorTexts(), ['min fail']);
});

test('a rejected window command writes the handler failure text with the rejection', async () => {
  const page = makePage();
  const clock = fakeClock(page.window);
  fakeNative(page, (cmd) => {
    if (cmd === 'plugin:window|is_maximized') return false;
    throw `Command ${cmd} not allowed by ACL`;
  });
  loadPageApi(page);
  page.runPageScript('title-bar');
  const drag = page.document.getElementById('velmo-drag-region');
  drag.dispatchEvent(new page.window.MouseEvent('mousedown'));
  clock.tick(200);
  await settle();
  drag.dispatchEvent(new page.window.MouseEvent('dblclick'));
  await settle();
  page.document.querySelector('button[title="Close"]').click();
  await settle();
  assert.deepEqual(page.errors, [
    ['drag failed', 'Command plugin:window|start_dragging not allowed by ACL'],
    ['toggle maximize failed', 'Command plugin:window|maximize not allowed by ACL'],
    ['close fail', 'Command plugin:window|hide not allowed by ACL'],
  ]);
});

test('a failure while building writes its text and keeps what was already appended', () => {
  const page = makePage();
  const create = page.document.createElement.bind(page.document);
  page.document.createElement = (name) => {
    if (name === 'button') throw new Error('no buttons');
    return create(name);
  };
  page.runPageScript('title-bar');
  assert.deepEqual(page.errorTexts(), ['inject controls failed']);
  assert.notEqual(page.document.getElementById('velmo-drag-region'), null);
  assert.equal(page.document.getElementById('velmo-controls-windows'), null);
});
