// Shared by the demonstration pages: waiting for the program's additions, settling page calls, showing
// results, and reporting what the page saw to the demonstration server (POST /report/NAME), from where
// a run without a display tells what happened.
'use strict';

const demo = {
  until: async (ready) => {
    while (!ready()) await new Promise((resolve) => setTimeout(resolve, 20));
  },
  // A page call's outcome as the page receives it: {resolved: value} or {rejected: text}.
  settle: (promise) => promise.then((v) => ({ resolved: v === undefined ? null : v }), (e) => ({ rejected: String(e) })),
  report: (name, value) =>
    fetch('/report/' + name, { method: 'POST', body: JSON.stringify(value) }).catch(() => undefined),
  invoke: (command, args) => window.__corvanta.invoke(command, args),
  // The program's page-load hook has run: its globals, its bridges and the title bar are in the page.
  desktop: () =>
    demo.until(() => window.velmoKeychain && window.tauriAppVersion && document.getElementById('velmo-drag-region')),
  // Two frames later, what the page shows now has been drawn.
  drawn: () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  show: (element, outcome) => {
    element.textContent =
      'rejected' in outcome ? 'rejected: ' + outcome.rejected : 'resolved: ' + JSON.stringify(outcome.resolved);
  },
  // The Admin switch is kept per origin, so that the page says the same on every load; the program's
  // admin probe reads window.super after each load.
  adminOn: () => localStorage.getItem('corvanta-demo-admin') === 'on',
  // The program asks the page for nothing about its visibility; the page tells it on every change.
  tellVisibility: async (shown) => {
    const visible = document.visibilityState === 'visible';
    const outcome = await demo.settle(demo.invoke('set_main_visibility', { visible }));
    if (shown) shown(visible, outcome);
    demo.report('visibility', { state: document.visibilityState, told: outcome });
  },
};

window.super = demo.adminOn();
