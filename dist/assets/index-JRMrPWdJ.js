(function () {
  const form = document.querySelector("#greet-form");
  const input = document.querySelector("#greet-input");
  const message = document.querySelector("#greet-msg");
  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    try {
      message.textContent = await window.__corvanta.core.invoke("greet", { name: input.value });
    } catch (error) {
      message.textContent = String(error);
    }
  });
})();
