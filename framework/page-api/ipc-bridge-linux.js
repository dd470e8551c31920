// The Linux transport: runs in the isolated script world "corvanta" of the top-level document, where
// window.webkit is visible and page scripts cannot reach it. Forwards each "corvanta:ipc" call from the page
// world to the native handler and hands the native answer back as a "corvanta:ipc-reply" event.
(function () {
  'use strict';
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.corvanta;
  if (!handler) return;

  function reply(id, ok, value) {
    var detail = JSON.stringify({ id: id, ok: ok, value: value === undefined ? null : value });
    document.dispatchEvent(new CustomEvent('corvanta:ipc-reply', { detail: detail }));
  }

  window.addEventListener(
    'corvanta:ipc',
    function (event) {
      var detail = event.detail;
      if (typeof detail !== 'string') return;
      var id;
      try {
        id = JSON.parse(detail).id;
      } catch (e) {
        return;
      }
      if (typeof id !== 'number') return;
      // A call the native side drops is never answered, so its promise stays pending.
      handler.postMessage(detail).then(
        function (answer) {
          var parsed;
          try {
            parsed = typeof answer === 'string' ? JSON.parse(answer) : answer;
          } catch (e) {
            reply(id, false, 'invalid answer from the native side');
            return;
          }
          if (!parsed || typeof parsed !== 'object') reply(id, false, 'invalid answer from the native side');
          else reply(id, parsed.ok === true, parsed.value);
        },
        function (e) {
          reply(id, false, String(e && e.message ? e.message : e));
        }
      );
    },
    true
  );
})();
