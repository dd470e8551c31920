// window.tauriPushNotification(payload): raises a desktop notification through the native side.
(function () {
  try {
    if (window.tauriPushNotification) return;

    // The page API's invoke function, bound to its owner, or null.
    function pageInvoke() {
      var api = window.__corvanta;
      if (!api) return null;
      var owner = api.core && typeof api.core.invoke === 'function' ? api.core : typeof api.invoke === 'function' ? api : null;
      return owner && function (cmd, args) { return owner.invoke(cmd, args); };
    }

    // Looked up at each call: the page API may appear after this script.
    window.tauriPushNotification = async function (payload) {
      var invoke = pageInvoke();
      if (!invoke) throw new Error('page invoke function not available');
      return invoke('tauri_push_notification', { payload: payload });
    };
  } catch (e) {
    console.error('inject tauriPushNotification failed', e);
  }
})();
