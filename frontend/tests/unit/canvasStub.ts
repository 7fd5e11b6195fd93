// jsdom has no 2D canvas: a context that accepts every call and drawing setting lets the canvas library
// build its stage, so the editor's bars, keys and hand-backs can be driven here; the drawing itself is
// checked in Chromium.
const inert: ProxyHandler<Record<string | symbol, unknown>> = {
  get: (target, key) =>
    key in target ? target[key] : () => ({ width: 0, data: new Uint8ClampedArray(400), addColorStop: () => undefined }),
  set: (target, key, value) => {
    target[key] = value;
    return true;
  },
};

if (typeof HTMLCanvasElement !== "undefined")
  HTMLCanvasElement.prototype.getContext = function (this: HTMLCanvasElement) {
    return new Proxy({ canvas: this }, inert);
  } as unknown as typeof HTMLCanvasElement.prototype.getContext;
