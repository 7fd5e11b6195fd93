// The shell bridge for components rendered in jsdom against the web test host: commands go to the host
// one after another, in the order they are sent, as the desktop shell delivers them. Imported before
// the front end's modules, which choose the desktop client when they see the bridge.
import type { ShellBridge } from "../src/shell/bridge";

let origin = "";
let queue: Promise<unknown> = Promise.resolve();

export function connectBridge(hostOrigin: string): void {
  origin = hostOrigin;
}

async function send(cmd: string, argsJson: string): Promise<string> {
  const response = await fetch(`${origin}/__ipc/${encodeURIComponent(cmd)}`, { method: "POST", body: argsJson });
  const text = await response.text();
  if (!response.ok) throw text;
  return text;
}

const bridge: ShellBridge = {
  invoke(cmd, argsJson) {
    const sent = queue.then(() => send(cmd, argsJson));
    queue = sent.catch(() => undefined);
    return sent;
  },
  registerCallback: () => 0,
  unregisterCallback: () => undefined,
  beforeClose: () => () => undefined,
};

window.__ZENTROVALE_IPC__ = bridge;
