// @vitest-environment jsdom
// A box drawn in the annotation editor against the real back end of the web test host: the exported
// PNG of the step shows it, red at its edge over the white picture.
import { connectBridge } from "./nodeBridge";
import { mkdirSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { act } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { AnnotationEditor } from "../src/annotation/AnnotationEditor";
import { backend } from "../src/backend";
import { defaultExportFileName } from "../src/exportFormats";
import type { CaptureItem, GuideDocument, StepItem } from "../src/types";
import { button, cleanup, click, render, waitFor } from "../tests/unit/dom";
import { runTool } from "../tests/tools";
import { useComponentHost } from "./harness";

const fixture = useComponentHost(connectBridge);
afterEach(cleanup);

/** A guide imported from a folder holding one white 640 × 360 picture. */
async function importWhitePicture(): Promise<GuideDocument> {
  const folder = join(fixture.profile.root, `white-${Date.now()}`);
  mkdirSync(folder);
  await runTool("convert", ["-size", "640x360", "xc:white", join(folder, "001.png")]);
  return backend.importImageFolder(folder, "白い画面", "ja-JP");
}

/** The red, green and blue of one pixel of a picture file. */
const pixelOf = async (file: string, x: number, y: number) =>
  (await runTool("convert", [file, "-format", `%[pixel:p{${x},${y}}]`, "info:"]))
    .match(/\d+/g)!
    .slice(0, 3)
    .map(Number);

/** A press and release of the mouse at a canvas point: the canvas library's click. */
function clickCanvas(x: number, y: number) {
  const content = document.querySelector(".konvajs-content")!;
  for (const type of ["mousedown", "mouseup"])
    act(() => content.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX: x, clientY: y, button: 0 })));
}

describe("annotation editor against the real back end", () => {
  it("a placed box is stored and drawn into the exported step picture", async () => {
    await fixture.host.control("ocr", { lines: [] });
    const guide = await importWhitePicture();
    const step = guide.items[0] as StepItem;
    const saved: Promise<unknown>[] = [];
    const save = (capture: CaptureItem) =>
      saved.push(backend.saveGuide({ ...guide, items: [{ ...step, captures: [capture] }] }));
    render(<AnnotationEditor capture={step.captures[0]} onChangeCapture={save} />);

    click(button("四角枠"));
    // jsdom lays nothing out: the view is its smallest, 240 wide, so the picture is drawn at 0.375.
    clickCanvas(120, 75);
    await waitFor(() => saved.length || null);
    await Promise.all(saved);
    const stored = (await backend.getGuide(guide.guideId)).items[0] as StepItem;
    const box = stored.captures[0].annotations[0];
    expect(box).toMatchObject({
      kind: "box",
      source: "manual",
      geometry: { shape: "rect", x: 260, y: 170, w: 120, h: 60 },
    });

    const { token } = await backend.issuePrivacyCheckToken(guide.guideId, true);
    const result = await backend.exportGuide({
      guideId: guide.guideId,
      format: "png",
      outputPath: defaultExportFileName(guide.guideId, "png"),
      options: { includeCheckboxes: false },
      privacyCheckToken: token,
    });
    const pictures = readdirSync(result.outputPath).filter((name) => name.endsWith(".png"));
    expect(pictures).toHaveLength(1);
    const file = join(result.outputPath, pictures[0]);
    expect(await pixelOf(file, 260, 200)).toEqual([239, 68, 68]);
    expect(await pixelOf(file, 320, 200)).toEqual([255, 255, 255]);
    expect(await pixelOf(file, 100, 100)).toEqual([255, 255, 255]);
  });
});
