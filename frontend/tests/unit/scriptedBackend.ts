import type { BackendApi } from "../../src/backend/api";

type Answer = (...args: never[]) => unknown;

/** A back end that records every call in order and answers from a script; an unscripted call
 *  rejects. Answers may be values or functions of the call's arguments. */
export function scriptedBackend(script: Partial<Record<keyof BackendApi, unknown>>, desktop = false) {
  const calls: { method: string; args: unknown[] }[] = [];
  const api = new Proxy({} as BackendApi, {
    get(_, method: string) {
      if (method === "isDesktopShell") return () => desktop;
      return async (...args: unknown[]) => {
        calls.push({ method, args });
        if (!(method in script)) throw `unscripted ${method}`;
        const answer = script[method as keyof BackendApi];
        return typeof answer === "function" ? (answer as Answer)(...(args as never[])) : answer;
      };
    },
  });
  return { api, calls, methods: () => calls.map((call) => call.method) };
}

/** A promise that rejects with the back end's message text, as the client does. */
export const rejectWith = (message: string) => () => Promise.reject(message);
