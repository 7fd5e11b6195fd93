// Renders React components into jsdom and drives them the way a user would, without a testing library.
import { act, type ReactElement } from "react";
import { createRoot, type Root } from "react-dom/client";
import { HANG_GUARD_MS } from "../hangGuard";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let mounted: { root: Root; container: HTMLElement }[] = [];

export function render(element: ReactElement): HTMLElement {
  const container = document.createElement("div");
  document.body.append(container);
  const root = createRoot(container);
  act(() => root.render(element));
  mounted.push({ root, container });
  return container;
}

export function cleanup() {
  for (const { root, container } of mounted) {
    act(() => root.unmount());
    container.remove();
  }
  mounted = [];
}

/** Lets pending promises settle and their state updates render. */
export const settle = () => act(async () => {});

const nameOf = (el: Element) => el.getAttribute("aria-label") ?? el.textContent?.trim() ?? "";

/** The enabled or disabled buttons whose accessible name is exactly `name`. */
export function buttons(name: string, scope: ParentNode = document): HTMLButtonElement[] {
  return [...scope.querySelectorAll("button")].filter((b) => nameOf(b) === name);
}

export function button(name: string, scope: ParentNode = document): HTMLButtonElement {
  const found = buttons(name, scope);
  if (found.length === 0) throw new Error(`no button "${name}"`);
  return found[0];
}

/** The field whose label text, aria-label or placeholder is `name`. */
export function field(name: string, scope: ParentNode = document): HTMLInputElement | HTMLTextAreaElement {
  const candidates = [...scope.querySelectorAll<HTMLInputElement | HTMLTextAreaElement>("input, textarea")];
  const found = candidates.find(
    (el) =>
      el.getAttribute("aria-label") === name ||
      el.placeholder === name ||
      [...(el.labels ?? [])].some((label) => label.textContent === name),
  );
  if (!found) throw new Error(`no field "${name}"`);
  return found;
}

export function dialog(name: string): HTMLElement | null {
  return document.querySelector(`[role="dialog"][aria-label="${name}"]`);
}

export function click(el: Element) {
  act(() => el.dispatchEvent(new MouseEvent("click", { bubbles: true })));
}

/** Replaces the field's value as typing would, so React sees the change. */
export function type(el: HTMLInputElement | HTMLTextAreaElement, value: string) {
  const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(el), "value")!.set!;
  act(() => {
    setter.call(el, value);
    el.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

export function press(target: EventTarget, key: string, modifiers: KeyboardEventInit = {}): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...modifiers });
  act(() => target.dispatchEvent(event));
  return event;
}

/** Waits, inside act, until `read` gives a value other than null or undefined (network answers
 *  included), and returns it; fails after the hang guard. */
export async function waitFor<T>(read: () => T | null | undefined, timeoutMs = HANG_GUARD_MS): Promise<T> {
  const until = Date.now() + timeoutMs;
  for (;;) {
    await act(() => new Promise<void>((resolve) => setTimeout(resolve, 10)));
    const value = read();
    if (value !== null && value !== undefined) return value;
    if (Date.now() > until) throw new Error("waited in vain");
  }
}

/** The drop-down whose aria-label or label text is `name`. */
export function selector(name: string, scope: ParentNode = document): HTMLSelectElement {
  const found = [...scope.querySelectorAll("select")].find(
    (el) => el.getAttribute("aria-label") === name || [...el.labels].some((label) => label.textContent === name),
  );
  if (!found) throw new Error(`no drop-down "${name}"`);
  return found;
}

/** Picks `value` in the drop-down as a user would. */
export function choose(el: HTMLSelectElement, value: string) {
  act(() => {
    el.value = value;
    el.dispatchEvent(new Event("change", { bubbles: true }));
  });
}
