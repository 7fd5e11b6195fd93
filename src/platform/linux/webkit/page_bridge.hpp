#pragma once
// The page's side of the window shell's IPC: a script injected into the page before its own
// scripts run. It defines window.__ZENTROVALE_IPC__, on which the page's core and event modules
// are built:
//   invoke(cmd, argsJson)    -> Promise of the result's JSON text; rejects with the error text
//   registerCallback(fn)     -> a callback id, for the built-in "event:listen" command
//   unregisterCallback(id)
//   deliver(ids, event)      -> called by the shell: runs each callback with {event, payload}
//   beforeClose(fn)          -> keeps fn, which the shell runs before it closes the window, and
//                               answers the function that drops it again
//   runBeforeClose()         -> called by the shell: runs every kept fn; settles once all have
// A call travels as the JSON text {"cmd": NAME, "args": ARGS} through a script message handler,
// which answers with the text "ok:" + the result's JSON text or "err:" + the error text, so that
// results reach the page exactly as written. The handler's text reply settles the message's promise
// as a rejection carrying the text as its message; the prefix tells what it is.

#include <string_view>

namespace zv::platform::bridge {

inline constexpr std::string_view kMessageHandler = "zentrovale";
inline constexpr std::string_view kOkPrefix = "ok:";
inline constexpr std::string_view kErrorPrefix = "err:";

inline constexpr std::string_view kPageScript = R"JS((() => {
  if (window.__ZENTROVALE_IPC__ || !window.webkit || !window.webkit.messageHandlers) return;
  const channel = window.webkit.messageHandlers.zentrovale;
  const callbacks = new Map();
  const closeHandlers = new Set();
  let nextId = 1;
  const bridge = {
    invoke(cmd, argsJson) {
      const call = `{"cmd":${JSON.stringify(String(cmd))},"args":${argsJson === undefined ? "{}" : argsJson}}`;
      const settle = (reply) => {
        const text = String(reply);
        if (text.startsWith("ok:")) return text.slice(3);
        return Promise.reject(text.startsWith("err:") ? text.slice(4) : text);
      };
      return channel.postMessage(call).then(settle, (error) => settle(error instanceof Error ? error.message : error));
    },
    registerCallback(callback) {
      const id = nextId++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    beforeClose(handler) {
      const kept = () => handler();
      closeHandlers.add(kept);
      return () => closeHandlers.delete(kept);
    },
    runBeforeClose() {
      return Promise.allSettled([...closeHandlers].map(async (handler) => handler())).then(() => null);
    },
    deliver(ids, event) {
      for (const id of ids) {
        const callback = callbacks.get(id);
        if (!callback) continue;
        try {
          callback(event);
        } catch (error) {
          console.error(error);
        }
      }
    },
  };
  Object.defineProperty(window, "__ZENTROVALE_IPC__", { value: Object.freeze(bridge) });
})();
)JS";

// Run by the shell before it closes the window, as the body of an async function.
inline constexpr std::string_view kBeforeCloseCall =
    "const bridge = window.__ZENTROVALE_IPC__; if (bridge) await bridge.runBeforeClose(); return null;";

}  // namespace zv::platform::bridge
