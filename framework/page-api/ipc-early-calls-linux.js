// The Linux transport, page world, before every other start-up script. WebKit does not order the
// start-up scripts of different script worlds, so a page-world script may call before the bridge in
// the isolated world listens. Such a call reaches the document (the bridge stops every call it takes
// before it gets there); it is kept here and sent again once the bridge reports that it listens.
(function () {
  'use strict';
  var doc = document;
  var Custom = CustomEvent;
  var dispatch = EventTarget.prototype.dispatchEvent;
  var listen = EventTarget.prototype.addEventListener;
  var unlisten = EventTarget.prototype.removeEventListener;
  var waiting = [];

  function keep(event) {
    if (typeof event.detail === 'string') waiting.push(event.detail);
  }
  function resend() {
    unlisten.call(doc, 'corvanta:ipc', keep);
    unlisten.call(doc, 'corvanta:ipc-ready', resend);
    var calls = waiting;
    waiting = [];
    for (var i = 0; i < calls.length; i++) dispatch.call(doc, new Custom('corvanta:ipc', { detail: calls[i] }));
  }
  listen.call(doc, 'corvanta:ipc', keep);
  listen.call(doc, 'corvanta:ipc-ready', resend);
})();
