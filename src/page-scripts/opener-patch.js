// Wraps the URL opener's openUrl so that the option app: "use_default" is dropped before the call.
(function () {
  try {
    var api = window.__corvanta;
    var opener = api && api.opener;
    if (!opener || opener.__velmoPatched) return;
    var openUrl = opener.openUrl;
    if (typeof openUrl !== 'function') return;

    opener.openUrl = function (url, options) {
      var sent = options;
      // Only the clean-up is guarded: the wrapped function is called exactly once either way.
      try {
        if (options !== null && typeof options === 'object' && options.app === 'use_default') {
          sent = Object.assign({}, options);
          delete sent.app;
        }
      } catch (e) {
        console.error('sanitize openUrl options failed', e);
        sent = options;
      }
      return openUrl.call(this, url, sent);
    };
    opener.__velmoPatched = true;
  } catch (e) {
    console.error('patch opener failed', e);
  }
})();
