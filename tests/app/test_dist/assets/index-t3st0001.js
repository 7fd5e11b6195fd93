// A minimal page: shows a banner, records policy violations and, inside the desktop shell, loads
// the shell's two modules on first use.
const violations = [];
document.addEventListener("securitypolicyviolation", (e) => {
  violations.push(`${e.violatedDirective} ${e.blockedURI}`);
});

// Ctrl key presses and Ctrl wheel turns that reached the page.
const inputs = [];
let inputArrived = () => {};
const record = (what) => {
  inputs.push(what);
  inputArrived();
};
addEventListener("keydown", (e) => e.ctrlKey && !["Control", "Shift"].includes(e.key) && record(`key ${e.key}`));
addEventListener("wheel", (e) => e.ctrlKey && record("wheel"));
const inputsReaching = (count) =>
  new Promise((resolve) => {
    inputArrived = () => inputs.length >= count && resolve(inputs.slice());
    inputArrived();
  });

const banner = document.createElement("div");
banner.className = "banner";
banner.textContent = "Zentrovale";
document.getElementById("root").appendChild(banner);

const inShell = "__ZENTROVALE_IPC__" in window;
window.zvPage = {
  violations,
  inputsReaching,
  inShell,
  modules: inShell
    ? Promise.all([import("./core-t3st0003.js"), import("./event-t3st0004.js")]).then(([core, event]) => ({
        invoke: core.invoke,
        listen: event.listen,
      }))
    : Promise.resolve(null),
};
