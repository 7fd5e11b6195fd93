// Contrast as the page renders it: the ink of an element's text against what lies behind it, each
// colour taken from the computed styles, turned into sRGB by a canvas (so any CSS colour form serves)
// and blended through every background and opacity between the element and the page.
import type { Locator } from "playwright-core";

/** The contrast ratio (1 to 21) of the element's text against its backdrop on screen. */
export function renderedContrast(element: Locator): Promise<number> {
  return element.evaluate((node) => {
    type Rgba = [number, number, number, number];
    const canvas = document.createElement("canvas").getContext("2d", { willReadFrequently: true })!;
    const parse = (css: string): Rgba => {
      canvas.clearRect(0, 0, 1, 1);
      canvas.fillStyle = css;
      canvas.fillRect(0, 0, 1, 1);
      const [r, g, b, a] = canvas.getImageData(0, 0, 1, 1).data;
      return [r, g, b, a / 255];
    };
    const over = ([r, g, b, a]: Rgba, [r2, g2, b2, a2]: Rgba): Rgba => {
      const alpha = a + a2 * (1 - a);
      if (alpha === 0) return [0, 0, 0, 0];
      const mix = (top: number, bottom: number) => (top * a + bottom * a2 * (1 - a)) / alpha;
      return [mix(r, r2), mix(g, g2), mix(b, b2), alpha];
    };
    const path: Element[] = [];
    for (let at: Element | null = node; at; at = at.parentElement) path.unshift(at);
    // Each element's content is drawn over its own background, and the whole at its opacity.
    const shown = (withText: boolean): Rgba => {
      let colour: Rgba = withText ? parse(getComputedStyle(node).color) : [0, 0, 0, 0];
      for (const element of [...path].reverse()) {
        const style = getComputedStyle(element);
        colour = over(colour, parse(style.backgroundColor));
        colour[3] *= Number(style.opacity);
      }
      return over(colour, [255, 255, 255, 1]);
    };
    const luminance = ([r, g, b]: Rgba) => {
      const linear = (c: number) => (c / 255 <= 0.04045 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
      return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    };
    const [ink, backdrop] = [luminance(shown(true)), luminance(shown(false))];
    return (Math.max(ink, backdrop) + 0.05) / (Math.min(ink, backdrop) + 0.05);
  });
}
