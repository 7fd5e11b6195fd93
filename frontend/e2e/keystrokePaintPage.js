// Keystroke-to-paint in a page: for every printable key pressed in a text field, the time from the
// key's event to the end of the first frame that shows its character. Run in the page before typing;
// window.__zvKeystrokePaint then holds one record per key in the order of the keys:
//   sinceEvent  milliseconds from the key event's time stamp to the end of that frame;
//   paintedAt   the end of that frame in milliseconds since 1970, for a typist outside the page that
//               knows when it sent the key.
// Kept as plain script: the browser tests and the window benchmark both hand it to the page as text.
(() => {
  if (window.__zvKeystrokePaint) return;
  const records = [];
  window.__zvKeystrokePaint = records;
  // A message posted in an animation frame callback arrives once that frame has been rendered.
  const afterFrame = (then) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = then;
    channel.port2.postMessage(null);
  };
  window.addEventListener(
    "keydown",
    (event) => {
      const field = event.target;
      if (event.key.length !== 1 || !(field instanceof HTMLTextAreaElement || field instanceof HTMLInputElement))
        return;
      const record = { key: event.key, sinceEvent: -1, paintedAt: -1 };
      records.push(record);
      const shown = field.value.length + 1;
      const awaitFrame = () =>
        requestAnimationFrame(() => {
          if (field.value.length < shown) return awaitFrame();
          afterFrame(() => {
            const now = performance.now();
            record.sinceEvent = now - event.timeStamp;
            record.paintedAt = performance.timeOrigin + now;
          });
        });
      awaitFrame();
    },
    true,
  );
})();
