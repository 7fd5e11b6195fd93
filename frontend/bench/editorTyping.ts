// The Chromium part of the typing benchmark (bench/bench_editor_typing.cpp): the built front end
// (dist/) in Chromium, with the headless host as its back end on the library of the environment this
// program runs in, which holds one guide. Opens the guide, types into its first step's sentence and
// prints "chromium-keys <p50> <p95> <max>", the keystroke-to-paint figures in milliseconds.
//
// usage: vite-node bench/editorTyping.ts <headless host> <warm-up keys> <timed keys>
import { spawn } from "node:child_process";
import { readFile } from "node:fs/promises";
import { createServer, type IncomingMessage, type ServerResponse } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join, normalize } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { TEST_BRIDGE_SCRIPT } from "../e2e/testBridge";
import { percentile, typeAndMeasure } from "../e2e/keystrokePaint";
import { launchChromium } from "../tests/chromium";

const KEY_INTERVAL_MS = 33;
const WINDOW_SIZE = { width: 1180, height: 740 };
const dist = fileURLToPath(new URL("../dist/", import.meta.url));
const [hostProgram, warmUpKeys, timedKeys] = process.argv.slice(2);

/** The headless host: one call at a time in, its answers in call order out; event lines are skipped. */
function startHost(program: string) {
  const host = spawn(program, [], { stdio: ["pipe", "pipe", "inherit"] });
  const waiting: ((line: string) => void)[] = [];
  createInterface({ input: host.stdout! }).on("line", (line) => {
    if (!line.startsWith('{"event"')) waiting.shift()?.(line);
  });
  return {
    call(command: string, argsJson: string): Promise<{ ok?: unknown; err?: string }> {
      return new Promise((resolve) => {
        waiting.push((line) => resolve(JSON.parse(line)));
        host.stdin!.write(`{"cmd":${JSON.stringify(command)},"args":${argsJson || "{}"}}\n`);
      });
    },
    stop: () => host.stdin!.end(),
  };
}

const CONTENT_TYPES: Record<string, string> = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };

async function body(request: IncomingMessage): Promise<string> {
  let text = "";
  for await (const chunk of request) text += chunk;
  return text;
}

/** Serves the built files, the commands (POST /__ipc/<name>) and an event stream that stays quiet. */
function serve(host: ReturnType<typeof startHost>) {
  return createServer(async (request: IncomingMessage, response: ServerResponse) => {
    const path = new URL(request.url!, "http://localhost").pathname;
    if (request.method === "POST" && path.startsWith("/__ipc/")) {
      const answer = await host.call(decodeURIComponent(path.slice("/__ipc/".length)), await body(request));
      const ok = "ok" in answer;
      response.writeHead(ok ? 200 : 500).end(ok ? JSON.stringify(answer.ok) : String(answer.err));
    } else if (path === "/__events") {
      response.writeHead(200, { "Content-Type": "text/event-stream" }).write(":\n\n");
    } else {
      const file = join(dist, normalize(path === "/" ? "index.html" : path));
      const content = await readFile(file).catch(() => null);
      if (content === null) response.writeHead(404).end();
      else
        response
          .writeHead(200, { "Content-Type": CONTENT_TYPES[extname(file)] ?? "application/octet-stream" })
          .end(content);
    }
  });
}

async function main() {
  const host = startHost(hostProgram);
  const server = serve(host).listen(0, "127.0.0.1");
  await new Promise((resolve) => server.once("listening", resolve));
  const browser = await launchChromium();
  try {
    const page = await browser.newPage({ viewport: WINDOW_SIZE });
    await page.addInitScript(TEST_BRIDGE_SCRIPT);
    await page.goto(`http://127.0.0.1:${(server.address() as AddressInfo).port}/`);
    await page.getByRole("button", { name: "編集を開く" }).click();
    // Typing starts once the first step's picture is drawn.
    await page.waitForFunction(() => {
      const canvas = document.querySelector<HTMLCanvasElement>(".konvajs-content canvas");
      return (
        canvas !== null && canvas.getContext("2d")!.getImageData(canvas.width / 2, canvas.height / 2, 1, 1).data[3] > 0
      );
    });
    const field = page.getByLabel("ステップ 1 の説明文");
    const letters = (count: number) =>
      Array.from({ length: count }, (_, i) => String.fromCharCode(97 + (i % 26))).join("");
    await typeAndMeasure(page, field, letters(Number(warmUpKeys)), KEY_INTERVAL_MS);
    const figures = await typeAndMeasure(page, field, letters(Number(timedKeys)), KEY_INTERVAL_MS);
    console.log(`chromium-keys ${percentile(figures, 0.5)} ${percentile(figures, 0.95)} ${Math.max(...figures)}`);
  } finally {
    await browser.close();
    server.closeAllConnections();
    server.close();
    host.stop();
  }
}

await main();
