// The shell's page-side event module: subscriptions to the events the back end pushes.
import type { ShellEvent } from "./bridge";
import { invoke, shellBridge } from "./core";

// The shell's own built-in commands for event delivery.
const LISTEN_COMMAND = "event:listen";
const UNLISTEN_COMMAND = "event:unlisten";

export type Unlisten = () => Promise<void>;

/** Delivers the named event from any source to `handler` until the returned operation is called. */
export async function listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<Unlisten> {
  const bridge = shellBridge();
  const handlerId = bridge.registerCallback(handler as (event: ShellEvent) => void);
  let eventId: number;
  try {
    eventId = await invoke<number>(LISTEN_COMMAND, { event, handler: handlerId });
  } catch (error) {
    bridge.unregisterCallback(handlerId);
    throw error;
  }
  return async () => {
    bridge.unregisterCallback(handlerId);
    await invoke<null>(UNLISTEN_COMMAND, { event, eventId });
  };
}
