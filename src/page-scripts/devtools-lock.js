// Keeps the keyboard shortcuts that open the web developer tools or the page source from reaching the web
// view: F12, Ctrl+Shift+I/J/C and Ctrl+U. Every other key and the page's context menu are left alone.
(function () {
  try {
    if (window.__velmoDevtoolsLock) return;

    // A Latin letter key decides by itself, so a layout that moves letters (Dvorak's G on the physical U)
    // keeps its own shortcuts; only a key that is no Latin letter (Cyrillic, say) falls back to the
    // physical key.
    function isLetter(event, letter) {
      var key = typeof event.key === 'string' ? event.key : '';
      if (/^[A-Za-z]$/.test(key)) return key.toUpperCase() === letter;
      return event.code === 'Key' + letter;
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
