// The shell's page-side event module: a named event delivered to a callback until unlistened.
import { invoke, transformCallback, unregisterCallback } from "./core-t3st0003.js";

export async function listen(event, handler) {
  const id = transformCallback(handler);
  await invoke("event.listen", { event, handler: id });
  return async () => {
    unregisterCallback(id);
    await invoke("event.unlisten", { event, handler: id });
  };
}
