// The framework's page API: window.__corvanta with the core and window modules. Runs at document start in
// the top-level document. Calls leave as a "corvanta:ipc" event that the platform bridge forwards to the
// native side; answers come back as "corvanta:ipc-reply" events.
(function () {
  'use strict';
  if (window.__corvanta) return;

  var key = '__CORVANTA_INVOKE_KEY__';
  // Taken now, before any page script can replace them.
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var PromiseCtor = Promise;
  var Custom = CustomEvent;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var doc = document;
  var nextId = 1;
  // No prototype, so page scripts that change Map or Object cannot reach the pending calls.
  var pending = Object.create(null);

  function onReply(event) {
    var reply;
    try {
      reply = parse(event.detail);
    } catch (e) {
      return;
    }
    if (!reply || typeof reply !== 'object') return;
    var id = reply.id;
    if (typeof id !== 'number') return;
    var call = pending[id];
    if (!call) return; // unknown or already answered
    delete pending[id];
    if (reply.ok === true) call.resolve(reply.value === undefined ? null : reply.value);
    else call.reject(reply.value === undefined ? null : reply.value);
  }
  // Capture on the window, registered before the page's scripts, so no page listener can stop it.
  window.addEventListener('corvanta:ipc-reply', onReply, true);

  function invoke(cmd, args) {
    return new PromiseCtor(function (resolve, reject) {
      if (typeof cmd !== 'string' || cmd === '') {
        reject('invalid command name');
        return;
      }
      var detail;
      var id = nextId++;
      try {
        detail = stringify({ id: id, cmd: cmd, payload: args === undefined ? {} : args, key: key });
      } catch (e) {
        reject('invalid args for command ' + cmd + ': ' + String(e && e.message ? e.message : e));
        return;
      }
      pending[id] = { resolve: resolve, reject: reject };
      dispatch.call(doc, new Custom('corvanta:ipc', { detail: detail }));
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
