// The shell's page-side event module: a named event delivered to a callback until unlistened.
import { invoke, shellBridge } from "./core-t3st0003.js";

export async function listen(event, handler) {
  const handlerId = shellBridge().registerCallback(handler);
  const eventId = await invoke("event:listen", { event, handler: handlerId });
  return async () => {
    shellBridge().unregisterCallback(handlerId);
    await invoke("event:unlisten", { event, eventId });
  };
}
