// The URL opener's link-click script: a primary-button click on a link that would leave the page for
// another origin in a new window goes to the system's default handler instead. The page API is looked up
// at click time, because this script runs before the page API object exists.
(function () {
  'use strict';
  var openable = { 'http:': true, 'https:': true, 'mailto:': true, 'tel:': true };

  // An SVG link reflects href and target as SVGAnimatedString, whose baseVal is the attribute's text.
  function reflected(value) {
    if (typeof value === 'string') return value;
    return value && typeof value.baseVal === 'string' ? value.baseVal : '';
  }

  function linkOf(event) {
    var path = typeof event.composedPath === 'function' ? event.composedPath() : [event.target];
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (node && (node.localName === 'a' || node.localName === 'area') && reflected(node.href)) return node;
    }
    return null;
  }

  function onClick(event) {
    try {
      if (event.button !== 0 || event.metaKey || event.altKey) return;
      var link = linkOf(event);
      if (!link) return;
      // Target keywords match without regard to ASCII case; the regular expression folds nothing else.
      if (!/^_blank$/i.test(reflected(link.target)) && !event.ctrlKey && !event.shiftKey) return;
      var url = new URL(reflected(link.href), document.baseURI);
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
