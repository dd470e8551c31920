// Draws the frameless main window's title bar in the page: a drag region along the top edge and the
// Minimize, Maximize/Restore and Close buttons in the top right corner.
(function () {
  try {
    if (document.getElementById('velmo-drag-region')) return;

    var root = document.documentElement;
    var dragTimer = null;

    // The page API's current-window object, or null when the page API offers none.
    async function currentWindow() {
      var api = window.__corvanta;
      var module = api && api.window;
      if (!module) return null;
      var getter =
        typeof module.currentWindow === 'function'
          ? module.currentWindow
          : typeof module.thisWindow === 'function'
            ? module.thisWindow
            : null;
      if (!getter) return null;
      return (await getter.call(module)) || null;
    }

    async function requireWindow() {
      var win = await currentWindow();
      if (!win) throw new Error('window API not available');
      return win;
    }

    async function toggleMaximize(win) {
      if (await win.isMaximized()) await win.unmaximize();
      else await win.maximize();
    }

    function dragWidth() {
      return window.innerWidth <= 720 ? 'calc(100% - 100px)' : 'calc(100% - 320px)';
    }

    var drag = document.createElement('div');
    drag.id = 'velmo-drag-region';
    drag.style.position = 'fixed';
    drag.style.top = '0';
    drag.style.right = '0';
    drag.style.height = '20px';
    drag.style.width = dragWidth();
    drag.style.zIndex = '98';
    drag.style.cursor = 'move';
    drag.style.pointerEvents = 'auto';

    window.addEventListener('resize', function () {
      drag.style.width = dragWidth();
    });

    // A press shorter than 200 ms is a click, not a drag.
    drag.addEventListener('mousedown', function () {
      dragTimer = setTimeout(async function () {
        try {
          var win = await currentWindow();
          if (!win) return;
          if (await win.isMaximized()) await win.unmaximize();
          if (typeof win.startDragging === 'function') await win.startDragging();
        } catch (e) {
          console.error('drag failed', e);
        }
      }, 200);
    });
    drag.addEventListener('mouseup', function () {
      if (dragTimer) clearTimeout(dragTimer);
    });
    drag.addEventListener('dblclick', async function () {
      try {
        if (dragTimer) clearTimeout(dragTimer);
        var win = await currentWindow();
        if (!win) return;
        await toggleMaximize(win);
      } catch (e) {
        console.error('toggle maximize failed', e);
      }
    });
    root.appendChild(drag);

    var bar = document.createElement('div');
    bar.id = 'velmo-controls-windows';
    bar.style.position = 'fixed';
    bar.style.top = '0';
    bar.style.right = '0';
    bar.style.display = 'flex';
    bar.style.gap = '0px';
    bar.style.zIndex = '99';
    bar.style.WebkitAppRegion = 'no-drag';
    bar.style.pointerEvents = 'auto';

    function button(title, html, failure, action) {
      var b = document.createElement('button');
      b.title = title;
      b.innerHTML = html;
      b.style.width = '40px';
      b.style.height = '40px';
      b.style.border = 'none';
      b.style.background = 'transparent';
      b.style.padding = '0';
      b.style.cursor = 'pointer';
      b.style.color = '#8c8c8c';
      b.style.fontSize = '16px';
      b.style.lineHeight = '25px';
      b.style.textAlign = 'center';
      b.addEventListener('mouseenter', function () {
        b.style.background = 'rgba(255,255,255,0.1)';
      });
      b.addEventListener('mouseleave', function () {
        b.style.background = 'transparent';
      });
      b.addEventListener('click', async function () {
        try {
          await action(await requireWindow());
        } catch (e) {
          console.error(failure, e);
        }
      });
      return b;
    }

    bar.appendChild(
      button('Minimize', '&#x2014;', 'min fail', function (win) {
        return win.minimize();
      })
    );
    bar.appendChild(button('Maximize/Restore', '&#8414;', 'max fail', toggleMaximize));
    bar.appendChild(
      button('Close', '&#x2715;', 'close fail', function (win) {
        return win.hide();
      })
    );
    root.appendChild(bar);
  } catch (e) {
    console.error('inject controls failed', e);
  }
})();
