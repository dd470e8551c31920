// Enables the tray menu's Admin item when the page marks its user as an administrator, else disables it.
(async function () {
  try {
    var isAdmin = !!(window && window.super);
    var api = window.__corvanta;
    var owner = api && (api.core && typeof api.core.invoke === 'function' ? api.core : typeof api.invoke === 'function' ? api : null);
    if (owner) await owner.invoke('set_admin_enabled', { enabled: isAdmin });
  } catch (e) {
    console.error('invoke set_admin_enabled failed', e);
  }
})();
