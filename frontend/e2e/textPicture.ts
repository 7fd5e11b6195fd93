// A picture that shows a line of text, as a screenshot of a window showing it would.
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { runTool } from "../tests/tools";

/** A new folder `name` under `root` holding one PNG picture, "001.png", of `text` in black on white. */
export async function textPictureFolder(root: string, name: string, text: string): Promise<string> {
  const folder = join(root, name);
  mkdirSync(folder);
  const svg = join(folder, "shot.svg");
  writeFileSync(
    svg,
    `<svg xmlns="http://www.w3.org/2000/svg" width="640" height="160"><rect width="640" height="160" fill="#fff"/>` +
      `<text x="20" y="90" font-family="DejaVu Sans" font-size="28">${text}</text></svg>`,
  );
  await runTool("rsvg-convert", ["-o", join(folder, "001.png"), svg]);
  return folder;
}
