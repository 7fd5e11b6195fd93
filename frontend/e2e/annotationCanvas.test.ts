// The annotation editor in Chromium against the demonstration back end: shapes are drawn, moved and
// shaped with real mouse drags at canvas coordinates computed from the picture's, and the canvas shows
// what the handed-back capture holds.
import { createServer as createHttpServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { createServer, type ViteDevServer } from "vite";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type { AnnotationItem, Rect } from "../src/types";
import { launchChromium } from "../tests/chromium";

const frontendDir = fileURLToPath(new URL("..", import.meta.url));
const PAGE = "tests/browser/annotationEditorPage.html";
const PAGE_SCRIPT = "/tests/browser/annotationEditorPage.tsx";

let vite: ViteDevServer;
let server: Server;
let browser: Browser;
let page: Page;
let problems: string[];

/** Vite serves the page, and its client's live connection, from our own server on a port the system
 *  chose, so runs side by side never compete for one; the page's dependencies are bundled before the
 *  browser first asks for it. */
async function servePage(): Promise<void> {
  server = createHttpServer();
  vite = await createServer({
    root: frontendDir,
    logLevel: "silent",
    server: { middlewareMode: true, hmr: { server } },
    optimizeDeps: { entries: [PAGE] },
  });
  server.on("request", vite.middlewares);
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  await vite.warmupRequest(PAGE_SCRIPT);
  await vite.waitForRequestsIdle(PAGE_SCRIPT);
}

beforeAll(async () => {
  await Promise.all([servePage(), launchChromium().then((launched) => (browser = launched))]);
});
afterAll(async () => {
  await browser?.close();
  await new Promise((resolve) => server?.close(resolve));
  await vite?.close();
});

afterEach(async () => {
  await page?.close();
  expect(problems).toEqual([]);
});

/** Opens the editor page; the picture is 960 × 540, fitted into a view of about 800 pixels. */
async function openEditor() {
  page = await browser.newPage({ viewport: { width: 840, height: 1000 } });
  problems = [];
  page.on("pageerror", (error) => problems.push(error.message));
  await page.goto(`http://127.0.0.1:${(server.address() as AddressInfo).port}/${PAGE}`);
  await page.waitForSelector("canvas");
}

type Spot = { x: number; y: number };

/** The page position of a picture point; the bars above the canvas change height with the selection. */
async function at(x: number, y: number): Promise<Spot> {
  const box = (await page.locator("canvas").first().boundingBox())!;
  const scale = box.width / 960;
  return { x: box.x + x * scale, y: box.y + y * scale };
}

async function clickAt(x: number, y: number) {
  const spot = await at(x, y);
  await page.mouse.click(spot.x, spot.y);
}

/** Drags between two picture points with the mouse, through a few moves. */
async function drag(fromPicture: Spot, toPicture: Spot, shift = false) {
  const from = await at(fromPicture.x, fromPicture.y);
  const to = await at(toPicture.x, toPicture.y);
  if (shift) await page.keyboard.down("Shift");
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move((from.x + to.x) / 2, (from.y + to.y) / 2, { steps: 4 });
  await page.mouse.move(to.x, to.y, { steps: 4 });
  await page.mouse.up();
  if (shift) await page.keyboard.up("Shift");
}

const tool = (label: string) =>
  page.getByRole("toolbar", { name: "注釈ツールバー" }).getByRole("button", { name: label, exact: true }).click();
const handed = () => page.evaluate(() => window.handedBack);
const last = async () => (await handed()).at(-1)!;
const lastAnnotation = async (): Promise<AnnotationItem> => (await last()).annotations.at(-1)!;

/** The colour on the canvas at a picture point. */
async function pixel(at: Spot): Promise<[number, number, number]> {
  return page.evaluate(({ x, y }) => {
    const canvas = document.querySelector("canvas")!;
    const bounds = canvas.getBoundingClientRect();
    const ratio = canvas.width / bounds.width;
    const data = canvas
      .getContext("2d")!
      .getImageData(Math.round((x - bounds.left) * ratio), Math.round((y - bounds.top) * ratio), 1, 1).data;
    return [data[0], data[1], data[2]] as [number, number, number];
  }, at);
}

const p = (x: number, y: number): Spot => ({ x, y });
const isRed = ([r, g, b]: [number, number, number]) => r > 200 && g < 120 && b < 120;
/** Pointer positions are whole screen pixels, so a picture point may land one pixel off. */
const near = (value: number, expected: number) => expect(Math.abs(value - expected)).toBeLessThanOrEqual(1);
const nearAll = (values: number[], expected: number[]) => {
  expect(values).toHaveLength(expected.length);
  values.forEach((value, i) => near(value, expected[i]));
};
const rectOf = (g: AnnotationItem["geometry"] | Rect | null) => {
  const r = g as Rect;
  return [r.x, r.y, r.w, r.h];
};

describe("annotation editor in Chromium", () => {
  it("places a box, moves it by its body, resizes it by a handle and deletes it, also from the width slider", async () => {
    await openEditor();
    await tool("四角枠");
    await clickAt(300, 200);
    const placed = await lastAnnotation();
    nearAll(rectOf(placed.geometry), [240, 170, 120, 60]);
    // Unselected, the box's left edge shows its red stroke (selected, a handle covers its middle).
    await page.keyboard.press("Escape");
    const [left, top] = rectOf(placed.geometry);
    await expect.poll(async () => isRed(await pixel(await at(left, top + 30)))).toBe(true);

    await drag(p(300, 190), p(350, 230));
    expect((await lastAnnotation()).id).toBe(placed.id);
    const moved = (await lastAnnotation()).geometry as { x: number; y: number; w: number; h: number };
    near(moved.x, 290);
    near(moved.y, 210);
    expect([moved.w, moved.h]).toEqual([120, 60]);

    await drag(p(moved.x + 120, moved.y + 60), p(moved.x + 180, moved.y + 100));
    const resized = (await lastAnnotation()).geometry as { x: number; y: number; w: number; h: number };
    expect([resized.x, resized.y]).toEqual([moved.x, moved.y]);
    near(resized.w, 180);
    near(resized.h, 100);
    await drag(p(resized.x + resized.w, resized.y), p(resized.x - 400, resized.y + 400));
    expect((await lastAnnotation()).geometry).toEqual({
      shape: "rect",
      x: resized.x,
      y: resized.y + resized.h - 12,
      w: 12,
      h: 12,
    });

    // A width set with the slider leaves the keys with the drawing: Delete still deletes the box.
    await page.getByRole("slider", { name: "線の太さスライダー" }).focus();
    await page.keyboard.press("ArrowRight");
    expect((await lastAnnotation()).style.strokeWidth).toBe(4);
    const before = (await handed()).length;
    await page.keyboard.press("Delete");
    expect((await last()).annotations).toEqual([]);
    expect(await handed()).toHaveLength(before + 1);
  });

  it("places an arrow and snaps its end with Shift; badges keep the tool and grow by their handle", async () => {
    await openEditor();
    await tool("矢印");
    await clickAt(500, 300);
    nearAll(((await lastAnnotation()).geometry as { points: number[] }).points, [410, 230, 500, 300]);
    await drag(p(500, 300), p(600, 290), true);
    const [, , x2, y2] = ((await lastAnnotation()).geometry as { points: number[] }).points;
    near(y2, 230);
    expect(x2).toBeGreaterThan(590);

    await tool("番号");
    await clickAt(100, 400);
    await clickAt(200, 400);
    const badges = (await last()).annotations.filter((a) => a.kind === "badge");
    expect(badges.map((b) => b.style.number)).toEqual([1, 2]);
    expect(await page.getByRole("button", { name: "番号", exact: true }).getAttribute("aria-pressed")).toBe("true");

    // The size handle sits on the circle towards the lower right; dragged to 60 picture pixels out.
    const handle = 15 * Math.SQRT1_2;
    await drag(p(200 + handle, 400 + handle), p(260, 400));
    expect((await last()).annotations.filter((a) => a.kind === "badge")).toHaveLength(2);
    expect((await lastAnnotation()).style.fontSize).toBe(56);
  });

  it("sets the crop by click-zoom and the toggle, keeps a dragged crop inside the picture, and shapes a band", async () => {
    await openEditor();
    await tool("クリックズーム");
    await clickAt(900, 20);
    nearAll(rectOf((await last()).crop), [432, 0, 528, 297]);
    await page.getByRole("button", { name: "切り抜き解除" }).click();
    await page.getByRole("button", { name: "切り抜き枠" }).click();
    const crop = (await last()).crop!;
    expect(crop).toEqual({ x: 48, y: 43, w: 768, h: 421 });
    const middle = crop.y + crop.h / 2;
    await drag(p(crop.x + crop.w, middle), p(crop.x + crop.w + 300, middle));
    expect((await last()).crop).toEqual({ x: 0, y: 43, w: 960, h: 421 });
    await drag(p(400, 200), p(500, 150));
    expect((await last()).crop).toEqual({ x: 0, y: 0, w: 960, h: 421 });

    await page.getByRole("button", { name: "波線カット(中抜き)" }).click();
    const band = (await last()).cutouts![0];
    expect(band).toMatchObject({ start: 189, end: 313 });
    await drag(p(480, 250), p(700, 300));
    const moved = (await last()).cutouts![0];
    near(moved.start, 239);
    expect(moved.end - moved.start).toBe(124);
    await drag(p(480, moved.end), p(480, moved.start - 40));
    expect((await last()).cutouts![0]).toMatchObject({ start: moved.start, end: moved.start + 12 });
  });
});
