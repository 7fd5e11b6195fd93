// A short screen recording for the video import: ten seconds in three scenes (dark, white, blue), so
// the scan finds exactly three candidates.
import { join } from "node:path";
import { runTool } from "../tests/tools";

/** Writes the clip into `folder` and returns its path. */
export async function makeThreeSceneClip(folder: string): Promise<string> {
  const clip = join(folder, "clip.mp4");
  const scene = (colour: string, seconds: number) => [
    "-f",
    "lavfi",
    "-i",
    `color=c=${colour}:s=320x240:r=10:d=${seconds}`,
  ];
  await runTool("ffmpeg", [
    "-nostdin",
    "-v",
    "error",
    "-y",
    ...scene("0x202020", 3),
    ...scene("white", 3),
    ...scene("0x2040C0", 4),
    "-filter_complex",
    "[0][1][2]concat=n=3:v=1:a=0,format=yuv420p",
    "-threads",
    "1",
    "-c:v",
    "libx264",
    clip,
  ]);
  return clip;
}
