// Tells the service's page that it runs inside the desktop application.
(function () {
  try {
    window.isWebviewVelmo = true;
    window.isDesktopApp = true;
  } catch (e) {
    console.error('inject isWebviewVelmo failed', e);
  }
})();
