// window.velmoKeychain: the page's access to the credentials saved in the system's store.
(function () {
  try {
    if (window.velmoKeychain) return;

    var api = window.__corvanta;
    var owner = api && (api.core && typeof api.core.invoke === 'function' ? api.core : typeof api.invoke === 'function' ? api : null);
    if (!owner) return;

    function invoke(cmd, args) {
      return owner.invoke(cmd, args);
    }
    // A parameter the page leaves undefined is left out, so the native side sees the key as missing.
    function defined(args) {
      var out = {};
      Object.keys(args).forEach(function (name) {
        if (args[name] !== undefined) out[name] = args[name];
      });
      return out;
    }

    window.velmoKeychain = {
      listAccounts: function (email) {
        return invoke('keychain_list_accounts', defined({ email: email }));
      },
      getCredential: function (email) {
        return invoke('keychain_get_credential', defined({ email: email }));
      },
      saveCredential: function (email, password) {
        return invoke('keychain_save_credential', defined({ email: email, password: password }));
      },
      deleteCredential: function (email) {
        return invoke('keychain_delete_credential', defined({ email: email }));
      }
    };
  } catch (e) {
    console.error('inject velmoKeychain failed', e);
  }
})();
