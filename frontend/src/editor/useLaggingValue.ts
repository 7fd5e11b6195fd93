// A value that a costly part of the screen shows: the present one, except while `lagging` holds, when
// the part keeps what it last showed and catches up once the value has stayed the same for a pause.
import { useEffect, useReducer, useRef } from "react";

export function useLaggingValue<T>(value: T, lagging: boolean, pauseMs: number): T {
  const shown = useRef(value);
  const [, catchUp] = useReducer((n: number) => n + 1, 0);
  if (!lagging) shown.current = value;
  useEffect(() => {
    if (!lagging) return;
    const timer = setTimeout(() => {
      shown.current = value;
      catchUp();
    }, pauseMs);
    return () => clearTimeout(timer);
  }, [value, lagging, pauseMs]);
  return shown.current;
}
