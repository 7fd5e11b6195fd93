// The shell's page-side core module: commands to the back end over the injected bridge.
// The main script imports it only on first use, so a page outside the shell never loads it.
import type { ShellBridge } from "./bridge";

const BRIDGE_MISSING = "IPC bridge is not available in this page";

export function shellBridge(): ShellBridge {
  const bridge = window.__ZENTROVALE_IPC__;
  if (bridge === undefined) throw BRIDGE_MISSING;
  return bridge;
}

/** Sends a named command; keys whose value is undefined are left out of the JSON arguments.
 *  Resolves with the parsed result; rejects with the back end's message text. A bridge that reports
 *  the failure as an error object still reaches callers as that text, which they show unparsed. */
export async function invoke<T>(cmd: string, args: object = {}): Promise<T> {
  let resultJson: string;
  try {
    resultJson = await shellBridge().invoke(cmd, JSON.stringify(args));
  } catch (failure) {
    throw failure instanceof Error ? failure.message : failure;
  }
  return JSON.parse(resultJson) as T;
}
