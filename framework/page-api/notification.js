// The desktop-notification plugin's page API: window.__corvanta.notification. Added only when the
// framework's page API object exists.
(function () {
  'use strict';
  var api = window.__corvanta;
  if (!api || !api.core || api.notification) return;
  var invoke = api.core.invoke;

  function call(name, args) {
    return invoke('plugin:notification|' + name, args || {});
  }

  api.notification = Object.freeze({
    isPermissionGranted: function () {
      return call('is_permission_granted');
    },
    requestPermission: function () {
      return call('request_permission');
    },
    // A bare text is the title.
    sendNotification: function (options) {
      return call('notify', { options: typeof options === 'string' ? { title: options } : options });
    },
    registerActionTypes: function (types) {
      return call('register_action_types', { types: types });
    },
    pending: function () {
      return call('get_pending');
    },
    active: function () {
      return call('get_active');
    },
    cancel: function (notifications) {
      return call('cancel', { notifications: notifications });
    },
    removeActive: function (notifications) {
      return call('remove_active', { notifications: notifications });
    },
    createChannel: function (channel) {
      return call('create_channel', channel);
    },
    removeChannel: function (id) {
      return call('delete_channel', { id: id });
    },
    channels: function () {
      return call('list_channels');
    }
  });
})();
