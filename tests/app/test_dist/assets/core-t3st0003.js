// The shell's page-side core module: commands through the bridge the shell injects into the page.
export function shellBridge() {
  return window.__ZENTROVALE_IPC__;
}

export async function invoke(cmd, args = {}) {
  return JSON.parse(await shellBridge().invoke(cmd, JSON.stringify(args)));
}
