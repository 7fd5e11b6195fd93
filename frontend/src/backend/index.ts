// The one back end of the page, chosen once when the main script loads: the desktop client when the
// shell has injected its bridge, else the demonstration back end.
import { hasShellBridge } from "../shell/bridge";
import type { BackendApi } from "./api";
import { DesktopBackendClient } from "./desktopClient";

// The demonstration back end serves only a page outside the shell, so its code and sample data are a
// script of their own, fetched on its first call. Each method is made on first use as a property of
// its own, which stays replaceable (as a test's spy replaces it); "then" stays undefined, so that the
// object is never taken for a promise.
function demonstrationBackend(): BackendApi {
  let loaded: Promise<BackendApi> | undefined;
  const load = () => (loaded ??= import("./mockBackend").then(({ MockBackend }) => new MockBackend()));
  const methods: Record<string, unknown> = { isDesktopShell: () => false };
  const forwards = (name: string | symbol): name is string => typeof name === "string" && name !== "then";
  const method = (name: string) =>
    (methods[name] ??= (...args: unknown[]) =>
      load().then((mock) => Reflect.apply(Reflect.get(mock, name) as (...a: unknown[]) => unknown, mock, args)));
  return new Proxy(methods, {
    get: (target, name) => (forwards(name) ? method(name) : Reflect.get(target, name)),
    getOwnPropertyDescriptor: (target, name) => {
      if (forwards(name)) method(name);
      return Reflect.getOwnPropertyDescriptor(target, name);
    },
  }) as unknown as BackendApi;
}

export const backend: BackendApi = hasShellBridge() ? new DesktopBackendClient() : demonstrationBackend();
