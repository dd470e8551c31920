// The demonstration's main page: every control calls the program through the page API, and reports
// what the page received.
'use strict';

const $ = (id) => document.getElementById(id);
const email = () => $('email').value;

function logged(id, what, outcome) {
  const line = document.createElement('div');
  demo.show(line, outcome);
  line.textContent = what + ' → ' + line.textContent;
  $(id).prepend(line);
  return outcome;
}

const keychain = {
  save: async () => logged('keychain-log', 'save ' + email(), await demo.settle(velmoKeychain.saveCredential(email(), $('password').value))),
  read: async () => logged('keychain-log', 'read ' + email(), await demo.settle(velmoKeychain.getCredential(email()))),
  list: async () => logged('keychain-log', 'list', await demo.settle(velmoKeychain.listAccounts())),
  remove: async () => logged('keychain-log', 'delete ' + email(), await demo.settle(velmoKeychain.deleteCredential(email()))),
};

async function notify() {
  const sent = await demo.settle(tauriPushNotification({
    title: 'Ada wrote to you',
    message: 'Open the chat to answer.',
    data: { action: 'OPEN_CHAT', chatId: 'chat-demo' },
  }));
  logged('notify-log', 'notification', sent);
  demo.report('notified', sent);
  return sent;
}

async function setAdmin(on) {
  localStorage.setItem('corvanta-demo-admin', on ? 'on' : 'off');
  window.super = on;
  $('admin').checked = on;
  const told = await demo.settle(demo.invoke('set_admin_enabled', { enabled: on }));
  logged('admin-log', 'Admin ' + (on ? 'on' : 'off'), told);
  demo.report('admin', { enabled: on, told });
  return told;
}

async function tour() {
  $('email').value = 'ada@example.com';
  $('password').value = 'correct horse';
  const credentials = {
    save: await keychain.save(),
    read: await keychain.read(),
    list: await keychain.list(),
    delete: await keychain.remove(),
    listAfterDelete: await keychain.list(),
  };
  logged('tour-log', 'credential round trip', { resolved: 'done' });
  await demo.report('credentials', credentials);
  await setAdmin(true);
  await notify();
  logged('tour-log', 'Admin on, notification raised', { resolved: 'done' });
}

$('save').onclick = keychain.save;
$('read').onclick = keychain.read;
$('list').onclick = keychain.list;
$('delete').onclick = keychain.remove;
$('notify').onclick = notify;
$('admin').onchange = () => setAdmin($('admin').checked);
$('tour').onclick = tour;
$('admin').checked = demo.adminOn();

const showVisibility = (visible, told) => logged('visibility-log', 'told the program: visible ' + visible, told);
document.addEventListener('visibilitychange', () => demo.tellVisibility(showVisibility));

window.addEventListener('load', async () => {
  demo.report('loaded', { at: Date.now(), href: location.href });
  await demo.desktop();
  $('platform').textContent = JSON.stringify(window.tauriPlatform);
  $('version').textContent = JSON.stringify(window.tauriAppVersion);
  $('desktop-app').textContent = JSON.stringify(window.isDesktopApp);
  $('webview').textContent = JSON.stringify(window.isWebviewVelmo);
  $('title-bar').textContent = 'drawn by the page scripts';
  await demo.tellVisibility(showVisibility);
  $('tour').scrollIntoView({ block: 'nearest' });
  await demo.drawn();
  const tourButton = $('tour').getBoundingClientRect();
  demo.report('ready', {
    platform: window.tauriPlatform,
    version: window.tauriAppVersion,
    isDesktopApp: window.isDesktopApp,
    titleBar: !!document.getElementById('velmo-drag-region'),
    visibility: document.visibilityState,
    tour: { x: Math.round(tourButton.x + tourButton.width / 2), y: Math.round(tourButton.y + tourButton.height / 2) },
  });
});
