// Outside material a user brings into the library, made on the spot: pictures of one plain colour each
// (so that a page can tell them apart by a pixel), a step recorder's archive, and a screen recording
// whose scenes are plain colours too.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { runTool } from "../tests/tools";

export type Rgb = readonly [number, number, number];
export type Size = readonly [number, number];

/** The size of the recorded screen, in screenshots and screen recordings. */
export const SCREEN_SIZE: Size = [1280, 720];

const hex = ([r, g, b]: Rgb) => "0x" + [r, g, b].map((c) => c.toString(16).padStart(2, "0")).join("");

const ffmpeg = (args: string[], output: string) =>
  runTool("ffmpeg", ["-nostdin", "-v", "error", "-y", ...args, "-threads", "1", output]);

/** A picture of one colour; the file's extension (.png, .jpg) chooses the format. */
export async function plainPicture(file: string, colour: Rgb, [width, height]: Size): Promise<string> {
  await ffmpeg(["-f", "lavfi", "-i", `color=c=${hex(colour)}:s=${width}x${height}`, "-frames:v", "1"], file);
  return file;
}

/** A folder of pictures of one size, by file name. */
export async function plainPictureFolder(folder: string, size: Size, pictures: Record<string, Rgb>): Promise<string> {
  mkdirSync(folder, { recursive: true });
  for (const [name, colour] of Object.entries(pictures)) await plainPicture(join(folder, name), colour, size);
  return folder;
}

export interface RecordedAction {
  /** As the recorder words it. */
  description: string;
  /** The colour of its screenshot. */
  colour: Rgb;
}

const BOUNDARY = "=_NextPart_SMP_1d9f0c1a2b3c4d5_8A0B1C2D_00000001";
const BOM = "\uFEFF";
const number = (n: number) => String(n).padStart(4, "0");
const screenshotName = (n: number) => `screenshot${number(n)}.JPEG`;
const escapeMarkup = (text: string) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

const mimePart = (headers: string, body: string) => `--${BOUNDARY}\r\n${headers}\r\n${body}\r\n`;
const htmlPart = (location: string, html: string) =>
  mimePart(`Content-Type: text/html; charset="UTF-8"\r\nContent-Location: ${location}\r\n`, BOM + html);
const picturePart = (location: string, jpeg: Buffer) =>
  mimePart(
    `Content-Type: image/jpeg\r\nContent-Transfer-Encoding: base64\r\nContent-Location: ${location}\r\n`,
    jpeg.toString("base64").replace(/.{1,76}/g, "$&\r\n"),
  );

/** The recorder's document: a multipart/related message with CRLF line ends holding the main page (a
 *  paragraph per step and the XML report of the actions), a pair of slide pages per step, and the
 *  screenshots as JPEG in Base64 lines of 76 characters. */
function recorderDocument(actions: RecordedAction[], screenshots: Buffer[]): string {
  const date = "(\u200E2026/\u200E12/\u200E13 21:04:05)";
  let paragraphs = "";
  let report = "";
  let slides = "";
  let pictures = "";
  actions.forEach((action, i) => {
    const n = i + 1;
    const caption = `Step ${n}: ${date}`;
    paragraphs += `<p id="m${n + 12}"><b>${caption}</b> ${escapeMarkup(action.description)}</p>\r\n`;
    report +=
      `<EachAction ActionNumber="${n}" Time="21:04:05" FileName="EXPENSE.EXE"><Description>${escapeMarkup(action.description)}</Description>` +
      `<Action>Mouse Left Click</Action><CursorCoordsXY>412,300</CursorCoordsXY><ScreenshotFileName>${screenshotName(n)}</ScreenshotFileName></EachAction>`;
    const links = `<p><a href="pslide${number(n - 1)}.htm">Previous</a> <a href="pslide${number(n + 1)}.htm">Next</a></p>\r\n`;
    slides += htmlPart(
      `pslide${number(n)}.htm`,
      `<html><body>\r\n${links}<p class="caption">${caption}</p>\r\n<img src="${screenshotName(n)}">\r\n</body></html>`,
    );
    slides += htmlPart(`slide${number(n)}.htm`, `<html><body>\r\n${links}<p>${caption}</p>\r\n</body></html>`);
    pictures += picturePart(screenshotName(n), screenshots[i]);
  });
  const mainPage =
    "<html><head><title>Recorded Problem Steps</title></head><body>\r\n<h1>Recorded Problem Steps</h1>\r\n" +
    "<p>This file contains all the steps and information that was recorded to help you describe the recorded steps to others.</p>\r\n" +
    paragraphs +
    '<p><a href="pslide0001.htm">Review the recorded steps as a slide show</a></p>\r\n' +
    '<xml id="recordeddata"><script id="myXML" type="text/xml"><?xml version="1.0" encoding="UTF-8"?>' +
    `<Report><System OS="Windows 11"></System><UserActionData><RecordSession OS="Windows 11" Count="${actions.length}">` +
    report +
    "</RecordSession></UserActionData></Report></script></xml>\r\n</body></html>";
  return (
    `MIME-Version: 1.0\r\nContent-Type: multipart/related; type="text/html"; boundary="${BOUNDARY}"\r\n\r\n` +
    "This is a multi-part message in MIME format.\r\n\r\n" +
    htmlPart("main.htm", mainPage) +
    slides +
    pictures +
    `--${BOUNDARY}--\r\n`
  );
}

/** The recorder's ZIP archive `name` in `folder`, holding its one .mht document. */
export async function stepRecorderArchive(folder: string, name: string, actions: RecordedAction[]): Promise<string> {
  const work = join(folder, "recorder");
  mkdirSync(work, { recursive: true });
  const screenshots: Buffer[] = [];
  for (const [i, action] of actions.entries())
    screenshots.push(readFileSync(await plainPicture(join(work, `${i + 1}.jpg`), action.colour, SCREEN_SIZE)));
  const document = join(work, "Recording_20261213_2104.mht");
  writeFileSync(document, recorderDocument(actions, screenshots));
  const archive = join(folder, name);
  await runTool("zip", ["-j", "-q", archive, document]);
  return archive;
}

/** A screen recording as screen recorders write one: H.264 at 30 frames a second with an AAC sound
 *  track, its scenes of plain colour each lasting `seconds`. */
export async function sceneClip(file: string, scenes: Rgb[], seconds = 2): Promise<string> {
  const size = SCREEN_SIZE.join("x");
  const inputs = scenes.flatMap((colour) => [
    "-f",
    "lavfi",
    "-i",
    `color=c=${hex(colour)}:s=${size}:r=30:d=${seconds}`,
  ]);
  const joined = scenes.map((_, i) => `[${i}]`).join("") + `concat=n=${scenes.length}:v=1:a=0,format=yuv420p[v]`;
  const sound = ["-f", "lavfi", "-i", `anullsrc=r=44100:cl=stereo:d=${scenes.length * seconds}`];
  await ffmpeg(
    [
      ...inputs,
      ...sound,
      "-filter_complex",
      joined,
      "-map",
      "[v]",
      "-map",
      `${scenes.length}:a`,
      "-c:v",
      "libx264",
      "-preset",
      "ultrafast",
      "-c:a",
      "aac",
    ],
    file,
  );
  return file;
}
