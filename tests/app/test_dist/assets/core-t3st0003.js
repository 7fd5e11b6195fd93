// The shell's page-side core module: commands through the bridge the shell injects into the page.
const bridge = () => window.__ZENTROVALE_IPC__;

export function invoke(cmd, args = {}) {
  return bridge().invoke(cmd, args);
}

export function transformCallback(callback) {
  return bridge().registerCallback(callback);
}

export function unregisterCallback(id) {
  bridge().unregisterCallback(id);
}
