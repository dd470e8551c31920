// Keeps the keyboard shortcuts that open the web developer tools or the page source from reaching the web
// view: F12, Ctrl+Shift+I/J/C and Ctrl+U. Every other key and the page's context menu are left alone.
(function () {
  try {
    if (window.__velmoDevtoolsLock) return;

    // The physical key as well, so that non-Latin layouts are covered.
    function isLetter(event, letter) {
      return (typeof event.key === 'string' && event.key.toUpperCase() === letter) || event.code === 'Key' + letter;
    }

    function blocked(event) {
      if (event.key === 'F12' || event.code === 'F12') return true;
      if (!event.ctrlKey || event.altKey || event.metaKey) return false;
      if (event.shiftKey) return isLetter(event, 'I') || isLetter(event, 'J') || isLetter(event, 'C');
      return isLetter(event, 'U');
    }

    window.addEventListener(
      'keydown',
      function (event) {
        if (!blocked(event)) return;
        event.preventDefault();
        event.stopImmediatePropagation();
      },
      true
    );
    Object.defineProperty(window, '__velmoDevtoolsLock', { value: true, enumerable: false });
  } catch (e) {
    console.error('inject devtools lock failed', e);
  }
})();
