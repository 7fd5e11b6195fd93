// Components whose code the first screen does not need: each is a script of its own, fetched when it
// is first shown or when `load` asks for it ahead of time. Until its script is there it shows nothing,
// and only in its own place: the rest of the page stays as it is. Once the script is there, it shows
// at once.
import { lazy, Suspense, useState, type ComponentType } from "react";

export interface DeferredComponent<P> {
  (props: P): React.JSX.Element;
  /** Fetches the component's script, once; later calls answer the same promise. */
  load: () => Promise<unknown>;
}

export function deferredComponent<P extends object>(fetch: () => Promise<ComponentType<P>>): DeferredComponent<P> {
  let loaded: ComponentType<P> | undefined;
  let loading: Promise<ComponentType<P>> | undefined;
  const load = () => (loading ??= fetch().then((component) => (loaded = component)));
  const Lazy = lazy(() => load().then((component) => ({ default: component }))) as unknown as ComponentType<P>;
  function Deferred(props: P) {
    // Chosen once for each showing: turning from the waiting form into the loaded component would
    // start the component afresh and lose what it holds.
    const [Shown] = useState(() => loaded ?? Lazy);
    return (
      <Suspense fallback={null}>
        <Shown {...props} />
      </Suspense>
    );
  }
  return Object.assign(Deferred, { load });
}
