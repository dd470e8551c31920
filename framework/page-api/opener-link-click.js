// The URL opener's link-click script: a primary-button click on a link that would leave the page for
// another origin in a new window goes to the system's default handler instead. The page API is looked up
// at click time, because this script runs before the page API object exists.
(function () {
  'use strict';
  var openable = { 'http:': true, 'https:': true, 'mailto:': true, 'tel:': true };

  function linkOf(event) {
    var path = typeof event.composedPath === 'function' ? event.composedPath() : [event.target];
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (node && (node.localName === 'a' || node.localName === 'area') && typeof node.href === 'string' && node.href)
        return node;
    }
    return null;
  }

  function onClick(event) {
    try {
      if (event.button !== 0 || event.metaKey || event.altKey) return;
      var link = linkOf(event);
      if (!link) return;
      if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
      var url = new URL(link.href, document.baseURI);
      if (url.origin === window.location.origin || !openable[url.protocol]) return;
      var api = window.__corvanta;
      var opener = api && api.opener;
      if (!opener || typeof opener.openUrl !== 'function') return;
      event.preventDefault();
      Promise.resolve(opener.openUrl(url.href)).catch(function (e) {
        console.error('open link failed', e);
      });
    } catch (e) {
      console.error('open link failed', e);
    }
  }

  window.addEventListener('click', onClick, true);
})();
