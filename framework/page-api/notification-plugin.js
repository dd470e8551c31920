// The desktop-notification plugin's page script. In its Windows form the page's Notification API is served
// by the plugin's commands; elsewhere the page keeps the engine's own. The framework's page API is looked up
// at each call, because this script runs before the page API object exists.
(function () {
  'use strict';
  if (!__TEMPLATE_windows__) return;

  function invoke(cmd, args) {
    var api = window.__corvanta;
    var fn = api && ((api.core && api.core.invoke) || api.invoke);
    if (typeof fn !== 'function') return Promise.reject('page API not available');
    return fn(cmd, args);
  }

  var permission = 'default';
  function asPermission(value) {
    return value === 'granted' || value === 'denied' ? value : 'default';
  }
  function refreshPermission() {
    return invoke('plugin:notification|is_permission_granted', {}).then(function (granted) {
      permission = granted === true ? 'granted' : granted === false ? 'denied' : 'default';
      return permission;
    });
  }

  var fields = ['body', 'icon', 'tag', 'data', 'silent', 'requireInteraction'];

  class Notification extends EventTarget {
    constructor(title, options) {
      super();
      if (arguments.length === 0) throw new TypeError('Notification requires a title');
      var opts = options && typeof options === 'object' ? options : {};
      this.title = String(title);
      var sent = { title: this.title };
      for (var i = 0; i < fields.length; i++) {
        var name = fields[i];
        // The body is a text, as in the web's Notification; the plugin refuses any other type.
        var value = name === 'body' && opts[name] !== undefined ? String(opts[name]) : opts[name];
        this[name] = value === undefined ? null : value;
        if (value !== undefined) sent[name] = value;
      }
      this.onclick = this.onshow = this.onerror = this.onclose = null;
      var ready = permission === 'granted' ? Promise.resolve(permission) : refreshPermission();
      ready
        .then(function (state) {
          if (state === 'granted') return invoke('plugin:notification|notify', { options: sent });
        })
        .catch(function (e) {
          console.error('show notification failed', e);
        });
    }
    close() {}
    static get permission() {
      return permission;
    }
    static requestPermission(callback) {
      var asked = invoke('plugin:notification|request_permission', {}).then(function (state) {
        permission = asPermission(state);
        return permission;
      });
      if (typeof callback === 'function') asked.then(callback, function () {});
      return asked;
    }
  }

  Object.defineProperty(window, 'Notification', { value: Notification, writable: true, configurable: true });
  setTimeout(function () {
    refreshPermission().catch(function () {});
  }, 0);
})();
