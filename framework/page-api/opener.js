// The URL opener's page API: window.__corvanta.opener. Added only when the framework's page API object exists.
(function () {
  'use strict';
  var api = window.__corvanta;
  if (!api || !api.core || api.opener) return;
  var invoke = api.core.invoke;

  // Kept writable: the shell wraps openUrl and marks the module.
  api.opener = {
    // `withProgram` names a program only as a text; anything else (an options object, null) opens the
    // URL with the desktop's default handler.
    openUrl: function (url, withProgram) {
      var args = { url: url };
      if (typeof withProgram === 'string') args.with = withProgram;
      return invoke('plugin:opener|open_url', args);
    },
    revealItemInDir: function (path) {
      return invoke('plugin:opener|reveal_item_in_dir', { path: path });
    }
  };
})();
