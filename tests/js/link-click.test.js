'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage, settle, fakeNative, loadPageApi, pageApiScript } = require('./support/page');

// The page at https://app.example.test/inbox with the link-click script (which runs before the page API).
function linkPage(handler) {
  const page = makePage({ url: 'https://app.example.test/inbox' });
  page.run(pageApiScript('opener-link-click'));
  const calls = fakeNative(page, handler);
  loadPageApi(page);
  return { page, calls };
}

// An SVG <a> as a browser presents it: href and target are SVGAnimatedString objects, not strings (jsdom
// has no SVGAElement, so the two members are put on the element here).
function svgLink(document, attrs) {
  const link = document.createElementNS('http://www.w3.org/2000/svg', 'a');
  for (const name of ['href', 'target']) {
    Object.defineProperty(link, name, {
      get: () => ({ baseVal: link.getAttribute(name) || '', animVal: link.getAttribute(name) || '' }),
    });
  }
  for (const [name, value] of Object.entries(attrs)) link.setAttribute(name, value);
  return link;
}

function htmlLink(document, attrs) {
  const link = document.createElement('a');
  for (const [name, value] of Object.entries(attrs)) link.setAttribute(name, value);
  return link;
}

// Clicks a link built from `attrs` (an SVG link when `svg`), on the link or an inner span (`on`); tells
// whether the default was prevented and which URLs went to the opener.
async function click(attrs, init = {}, { on = 'link', svg = false, handler } = {}) {
  const { page, calls } = linkPage(handler);
  const link = (svg ? svgLink : htmlLink)(page.document, attrs);
  const inner = page.document.createElement('span');
  link.appendChild(inner);
  page.document.body.appendChild(link);
  const target = on === 'link' ? link : inner;
  const event = new page.window.MouseEvent('click', { bubbles: true, cancelable: true, button: 0, ...init });
  target.dispatchEvent(event);
  await settle();
  return { prevented: event.defaultPrevented, opened: calls.map((c) => c.payload.url), page };
}

test('the link-click rule decides which clicks go to the system handler', async () => {
  const external = 'https://news.example.org/story';
  const cases = [
    ['a new-window link to another origin', { href: external, target: '_blank' }, {}, external],
    ['the same with Ctrl and no target', { href: external }, { ctrlKey: true }, external],
    ['the same with Shift and no target', { href: external }, { shiftKey: true }, external],
    ['a click inside the link', { href: external, target: '_blank' }, {}, external, { on: 'inner' }],
    ['_blank in capitals', { href: external, target: '_BLANK' }, {}, external],
    ['_blank in mixed case', { href: external, target: '_Blank' }, {}, external],
    ['an SVG link with target _blank', { href: external, target: '_blank' }, {}, external, { svg: true }],
    ['a click inside an SVG link', { href: external, target: '_blank' }, {}, external, { svg: true, on: 'inner' }],
    ['an SVG link with Ctrl and no target', { href: external }, { ctrlKey: true }, external, { svg: true }],
    ['an SVG link resolved against the page', { href: '//news.example.org/story', target: '_blank' }, {}, external, { svg: true }],
    ['plain http on the same host is another origin', { href: 'http://app.example.test/x', target: '_blank' }, {}, 'http://app.example.test/x'],
    ['another port is another origin', { href: 'https://app.example.test:8443/x', target: '_blank' }, {}, 'https://app.example.test:8443/x'],
    ['a mailto address', { href: 'mailto:ana@example.org', target: '_blank' }, {}, 'mailto:ana@example.org'],
    ['a tel address', { href: 'tel:+15550100', target: '_blank' }, {}, 'tel:+15550100'],
    ['no target and no modifier', { href: external }, {}, null],
    ['a target other than _blank', { href: external, target: 'other' }, {}, null],
    ['a Kelvin sign is not a K', { href: external, target: '_blan\u212a' }, {}, null],
    ['an SVG link with no target and no modifier', { href: external }, {}, null, { svg: true }],
    ['an SVG link to the own origin', { href: '/settings', target: '_blank' }, {}, null, { svg: true }],
    ['an SVG link without href', { target: '_blank' }, {}, null, { svg: true }],
    ['Meta held', { href: external, target: '_blank' }, { metaKey: true }, null],
    ['Alt held', { href: external, target: '_blank' }, { altKey: true }, null],
    ['Alt with Ctrl held', { href: external }, { altKey: true, ctrlKey: true }, null],
    ['the middle button', { href: external, target: '_blank' }, { button: 1 }, null],
    ['the own origin', { href: 'https://app.example.test/other', target: '_blank' }, {}, null],
    ['a relative link', { href: '/settings', target: '_blank' }, {}, null],
    ['a file address', { href: 'file:///etc/passwd', target: '_blank' }, {}, null],
    ['a javascript address', { href: 'javascript:void(0)', target: '_blank' }, {}, null],
    ['an ftp address', { href: 'ftp://files.example.org/a', target: '_blank' }, {}, null],
    ['an anchor without href', { target: '_blank' }, {}, null],
  ];
  for (const [name, attrs, init, expected, options] of cases) {
    const result = await click(attrs, init, options);
    assert.deepEqual(
      { prevented: result.prevented, opened: result.opened },
      expected ? { prevented: true, opened: [expected] } : { prevented: false, opened: [] },
      name
    );
    assert.deepEqual(result.page.errors, [], name);
  }
});

test('a click is left to the page when there is no opener, and a refused open is written to the console', async () => {
  const page = makePage();
  page.run(pageApiScript('opener-link-click'));
  const link = page.document.createElement('a');
  link.href = 'https://news.example.org/';
  link.target = '_blank';
  page.document.body.appendChild(link);
  const event = new page.window.MouseEvent('click', { bubbles: true, cancelable: true, button: 0 });
  link.dispatchEvent(event);
  assert.equal(event.defaultPrevented, false);
  assert.deepEqual(page.errors, []);

  const refused = await click({ href: 'https://news.example.org/', target: '_blank' }, {}, {
    handler: (cmd, args) => {
      throw `Not allowed to open url ${args.url}`;
    },
  });
  assert.equal(refused.prevented, true);
  assert.deepEqual(refused.page.errors, [['open link failed', 'Not allowed to open url https://news.example.org/']]);
});
