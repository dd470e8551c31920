// The framework's page API: window.__corvanta with the core and window modules. Runs at document start in
// the top-level document. Calls go out through the platform's page channel: a function that the platform
// puts on the window before any script of the document runs, and that this script takes off the window
// at once, so that no page script can reach it. The channel takes a call's text and a function that it
// gives the native answer's text at most once; a call the native side drops is never answered.
(function () {
  'use strict';
  var channel = window.__corvantaIpc;
  delete window.__corvantaIpc;
  if (window.__corvanta) return;

  var key = '__CORVANTA_INVOKE_KEY__';
  // Taken now, before any page script can replace them.
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var PromiseCtor = Promise;

  // The answer's text, {"ok": bool, "value": json}, settles the call; only the first one counts.
  function answerTo(resolve, reject) {
    var answered = false;
    return function (text) {
      if (answered) return;
      answered = true;
      var answer;
      try {
        answer = parse(text);
      } catch (e) {
        answer = null;
      }
      if (!answer || typeof answer !== 'object') reject('invalid answer from the native side');
      else if (answer.ok === true) resolve(answer.value === undefined ? null : answer.value);
      else reject(answer.value === undefined ? null : answer.value);
    };
  }

  function invoke(cmd, args) {
    return new PromiseCtor(function (resolve, reject) {
      if (typeof cmd !== 'string' || cmd === '') {
        reject('invalid command name');
        return;
      }
      var text;
      try {
        text = stringify({ cmd: cmd, payload: args === undefined ? {} : args, key: key });
      } catch (e) {
        reject('invalid args for command ' + cmd + ': ' + String(e && e.message ? e.message : e));
        return;
      }
      // Without a channel the call stays pending, as one the native side drops.
      if (typeof channel === 'function') channel(text, answerTo(resolve, reject));
    });
  }

  function windowCommand(name) {
    return function () {
      return invoke('plugin:window|' + name, {});
    };
  }

  var current = Object.freeze({
    isMaximized: windowCommand('is_maximized'),
    maximize: windowCommand('maximize'),
    unmaximize: windowCommand('unmaximize'),
    minimize: windowCommand('minimize'),
    hide: windowCommand('hide'),
    startDragging: windowCommand('start_dragging')
  });
  function currentWindow() {
    return current;
  }

  // The framework's members are fixed; the plugins' page APIs add theirs beside them.
  var api = {};
  function fixed(name, value) {
    Object.defineProperty(api, name, { value: value, enumerable: true, configurable: false, writable: false });
  }
  fixed('core', Object.freeze({ invoke: invoke }));
  fixed('window', Object.freeze({ currentWindow: currentWindow, thisWindow: currentWindow }));
  fixed('invoke', invoke);
  Object.defineProperty(window, '__corvanta', { value: api, enumerable: false, configurable: false, writable: false });
})();
