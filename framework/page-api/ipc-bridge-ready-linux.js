// The Linux transport, isolated world "corvanta", right after the bridge: stops each call the bridge has
// taken before it reaches the document, and tells the page world that the bridge now listens, so that
// calls made before it did are sent again.
(function () {
  'use strict';
  var handlers = window.webkit && window.webkit.messageHandlers;
  if (!handlers || !handlers.corvanta) return;
  window.addEventListener(
    'corvanta:ipc',
    function (event) {
      event.stopPropagation();
    },
    true
  );
  document.dispatchEvent(new CustomEvent('corvanta:ipc-ready'));
})();
