// What the guide editor shows, read from the page: the item cards at the left and the picture of
// the shown step, whose pictures are 800 pixels wide.
import type { Page } from "playwright-core";

export const cards = (page: Page) => page.locator("aside ol > li");

const canvas = (page: Page) => page.locator("canvas").first();

/** The page position of a point of the shown picture. */
export async function onPicture(page: Page, x: number, y: number): Promise<{ x: number; y: number }> {
  const box = (await canvas(page).boundingBox())!;
  const scale = box.width / 800;
  return { x: box.x + x * scale, y: box.y + y * scale };
}

/** The colour the canvas shows at a point of the picture. */
export async function colourAt(page: Page, x: number, y: number): Promise<number[]> {
  const spot = await onPicture(page, x, y);
  return canvas(page).evaluate((element, at) => {
    const c = element as HTMLCanvasElement;
    const bounds = c.getBoundingClientRect();
    const ratio = c.width / bounds.width;
    const data = c
      .getContext("2d")!
      .getImageData(Math.round((at.x - bounds.left) * ratio), Math.round((at.y - bounds.top) * ratio), 1, 1).data;
    return [data[0], data[1], data[2]];
  }, spot);
}
