#pragma once
// The page's side of the window shell's IPC: a script injected into the page before its own
// scripts run. It defines window.__ZENTROVALE_IPC__, on which the page's core and event modules
// are built:
//   invoke(cmd, args)        -> Promise of the command's JSON result; rejects with the error text
//   registerCallback(fn)     -> a callback id, for the built-in "event.listen" command
//   unregisterCallback(id)
//   deliver(ids, event)      -> called by the shell: runs each callback with {event, payload}
// Calls travel through a script message handler that answers each message with the JSON text
// {"ok": true, "value": RESULT} or {"ok": false, "error": MESSAGE}.

#include <string_view>

namespace zv::platform::bridge {

inline constexpr std::string_view kMessageHandler = "zentrovale";

inline constexpr std::string_view kPageScript = R"JS((() => {
  if (window.__ZENTROVALE_IPC__ || !window.webkit || !window.webkit.messageHandlers) return;
  const channel = window.webkit.messageHandlers.zentrovale;
  const callbacks = new Map();
  let nextId = 1;
  const bridge = {
    invoke(cmd, args) {
      return channel.postMessage({ cmd: String(cmd), args: args === undefined ? {} : args }).then((text) => {
        const reply = JSON.parse(text);
        return reply.ok ? reply.value : Promise.reject(reply.error);
      });
    },
    registerCallback(callback) {
      const id = nextId++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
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

}  // namespace zv::platform::bridge
