// Moves the page's theme button out from under the title-bar buttons.
(function () {
  try {
    var style = document.getElementById('velmo-custom-style-windows');
    if (!style) {
      style = document.createElement('style');
      style.id = 'velmo-custom-style-windows';
      document.head.appendChild(style);
    }
    style.textContent = 'button#themeToggle { right: unset; left: 10px; }';
  } catch (e) {
    console.error('inject css failed', e);
  }
})();
