// window.tauriPushNotification(payload): raises a desktop notification through the native side.
(function () {
  try {
    if (window.tauriPushNotification) return;

    // Looked up at each call: the page API may appear after this script.
    window.tauriPushNotification = async function (payload) {
      var api = window.__corvanta;
      var owner = api && (api.core && typeof api.core.invoke === 'function' ? api.core : typeof api.invoke === 'function' ? api : null);
      if (!owner) throw new Error('page invoke function not available');
      return owner.invoke('tauri_push_notification', { payload: payload });
    };
  } catch (e) {
    console.error('inject tauriPushNotification failed', e);
  }
})();
