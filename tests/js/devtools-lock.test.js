'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { makePage } = require('./support/page');

// Presses a key in the page; tells whether the page's own listener saw it and whether the default was kept.
function press(page, init) {
  let seen = false;
  const listener = () => {
    seen = true;
  };
  page.document.addEventListener('keydown', listener);
  const event = new page.window.KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  const kept = page.document.body.dispatchEvent(event);
  page.document.removeEventListener('keydown', listener);
  return { seen, kept };
}

test('the shortcuts that open the developer tools or the source are stopped', () => {
  const page = makePage();
  page.runPageScript('devtools-lock');
  for (const init of [
    { key: 'F12', code: 'F12' },
    { key: 'F12', code: 'F12', shiftKey: true },
    { key: 'I', code: 'KeyI', ctrlKey: true, shiftKey: true },
    { key: 'J', code: 'KeyJ', ctrlKey: true, shiftKey: true },
    { key: 'C', code: 'KeyC', ctrlKey: true, shiftKey: true },
    { key: 'u', code: 'KeyU', ctrlKey: true },
    { key: 'U', code: 'KeyU', ctrlKey: true, capsLock: true },
    // A non-Latin layout: the physical key counts.
    { key: 'ш', code: 'KeyI', ctrlKey: true, shiftKey: true },
    { key: 'г', code: 'KeyU', ctrlKey: true },
    { key: 'Unidentified', code: 'KeyJ', ctrlKey: true, shiftKey: true },
    // Dvorak and Colemak: the letter counts wherever the layout puts it.
    { key: 'u', code: 'KeyF', ctrlKey: true },
    { key: 'u', code: 'KeyI', ctrlKey: true },
    { key: 'I', code: 'KeyG', ctrlKey: true, shiftKey: true },
    { key: 'J', code: 'KeyC', ctrlKey: true, shiftKey: true },
    { key: 'C', code: 'KeyI', ctrlKey: true, shiftKey: true },
  ]) {
    assert.deepEqual(press(page, init), { seen: false, kept: false }, JSON.stringify(init));
  }
});

test('every other key reaches the page with its default', () => {
  const page = makePage();
  page.runPageScript('devtools-lock');
  for (const init of [
    { key: 'i', code: 'KeyI' },
    { key: 'I', code: 'KeyI', shiftKey: true },
    { key: 'i', code: 'KeyI', ctrlKey: true },
    { key: 'c', code: 'KeyC', ctrlKey: true },
    { key: 'U', code: 'KeyU', ctrlKey: true, shiftKey: true },
    { key: 'I', code: 'KeyI', ctrlKey: true, shiftKey: true, altKey: true },
    { key: 'F11', code: 'F11' },
    { key: 'Enter', code: 'Enter' },
    // Dvorak and Colemak: a Latin letter on the physical key of a blocked one is the letter it shows.
    { key: 'g', code: 'KeyU', ctrlKey: true },
    { key: 'H', code: 'KeyJ', ctrlKey: true, shiftKey: true },
    { key: 'l', code: 'KeyU', ctrlKey: true },
    { key: 'N', code: 'KeyJ', ctrlKey: true, shiftKey: true },
  ]) {
    assert.deepEqual(press(page, init), { seen: true, kept: true }, JSON.stringify(init));
  }
  const menu = new page.window.MouseEvent('contextmenu', { bubbles: true, cancelable: true });
  assert.equal(page.document.body.dispatchEvent(menu), true);
});

test('a second evaluation installs nothing more, and a failure writes its text', () => {
  const page = makePage();
  let listeners = 0;
  const add = page.window.addEventListener;
  page.window.addEventListener = function (type, ...rest) {
    if (type === 'keydown') listeners++;
    return add.call(this, type, ...rest);
  };
  page.runPageScript('devtools-lock');
  page.runPageScript('devtools-lock');
  assert.equal(listeners, 1);

  const broken = makePage();
  broken.window.addEventListener = () => {
    throw new Error('no listeners');
  };
  broken.runPageScript('devtools-lock');
  assert.deepEqual(broken.errorTexts(), ['inject devtools lock failed']);
});
