// The page's side of the web test host: the same bridge object the window injects, defined before
// any page script runs. A command travels as POST /__ipc/<name> with its JSON arguments; the answer
// is the result's JSON text, or the message text on failure. The shell's built-in event commands
// are answered here: subscriptions are kept in the page and fed by one event stream from
// /__events, which is open before "event:listen" answers, so no event after a subscription is lost.
// Kept as text: the browser runs it as written, outside the test's own module system.
export const TEST_BRIDGE_SCRIPT = String.raw`(() => {
  if (window.__ZENTROVALE_IPC__) return;
  const callbacks = new Map();
  const subscriptions = new Map();
  let nextCallback = 1;
  let nextSubscription = 1;
  let streamOpen = null;
  const openStream = () => {
    if (streamOpen) return streamOpen;
    const source = new EventSource("/__events");
    source.onmessage = (message) => {
      const { event, payload } = JSON.parse(message.data);
      for (const subscription of subscriptions.values()) {
        if (subscription.event !== event) continue;
        const callback = callbacks.get(subscription.handler);
        if (!callback) continue;
        try {
          callback({ event, payload });
        } catch (error) {
          console.error(error);
        }
      }
    };
    streamOpen = new Promise((resolve) => source.addEventListener("open", () => resolve(), { once: true }));
    return streamOpen;
  };
  const builtin = async (cmd, args) => {
    if (cmd === "event:listen") {
      await openStream();
      const id = nextSubscription++;
      subscriptions.set(id, { event: args.event, handler: args.handler });
      return JSON.stringify(id);
    }
    if (cmd === "event:unlisten") {
      subscriptions.delete(args.eventId);
      return "null";
    }
    throw "built-in command not allowed: " + cmd;
  };
  const bridge = {
    async invoke(cmd, argsJson) {
      const body = argsJson === undefined ? "{}" : argsJson;
      if (String(cmd).includes(":")) return builtin(String(cmd), JSON.parse(body));
      const response = await fetch("/__ipc/" + encodeURIComponent(cmd), {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body,
      });
      const text = await response.text();
      if (!response.ok) throw text;
      return text;
    },
    registerCallback(callback) {
      const id = nextCallback++;
      callbacks.set(id, callback);
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    // A browser tab has no window for the host to close: the work is never run.
    beforeClose() {
      return () => undefined;
    },
  };
  Object.defineProperty(window, "__ZENTROVALE_IPC__", { value: Object.freeze(bridge) });
})();`;

// Every policy violation and page error is reported to the test through this binding.
export const PROBLEM_BINDING = "__zvReportProblem";

export const WATCH_VIOLATIONS_SCRIPT = String.raw`document.addEventListener("securitypolicyviolation", (e) =>
  window.${PROBLEM_BINDING}("policy violation: " + e.violatedDirective + " " + e.blockedURI));`;
