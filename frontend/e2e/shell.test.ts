import { request } from "node:http";
import { beforeAll, describe, expect, it } from "vitest";
import type { StepRecordedPayload } from "../src/types";
import { HostProfile, invokeInPage, useWebTestHost, WebTestHost } from "./harness";

const fixture = useWebTestHost();

// A library set up before the page starts, so that the page's own start-up does not race the test.
beforeAll(async () => {
  await fixture.host.call("complete_initial_setup");
});

// A request with the given headers, sent as a browser on another origin or a rebound host name would.
function status(path: string, method: string, headers: Record<string, string>): Promise<number> {
  const url = new URL(path, fixture.host.origin);
  return new Promise((resolve, reject) => {
    const sent = request(url, { method, headers }, (response) => {
      response.resume();
      resolve(response.statusCode ?? 0);
    });
    sent.on("error", reject);
    sent.end(method === "POST" ? "{}" : undefined);
  });
}

describe("the web test host", () => {
  it("serves the page under its policy, inside the shell, with commands through the real dispatcher", async () => {
    const page = await fixture.browser.newPage();
    const response = await page.goto(fixture.host.origin);
    expect(response?.headers()["content-security-policy"]).toMatch(/script-src 'self'( 'sha256-[A-Za-z0-9+/]{43}=')+$/);
    await page.close();

    const app = await fixture.openApp();
    // The root subscribes to the recording event only when it sees the desktop shell.
    await fixture.host.waitForEventStreams(1);
    expect(await invokeInPage(app, "get_app_init_state")).toEqual({
      initialized: true,
      locked: false,
      hasPendingRecoverySession: false,
    });
    await expect(invokeInPage(app, "no_such_command")).rejects.toThrow("Command no_such_command not found");
  });

  it("delivers a click recorded during a recording to the page as the step event", async () => {
    const app = await fixture.openApp();
    const guide = await invokeInPage<{ guideId: string }>(app, "create_guide", {
      title: "端から端まで",
      mode: "how_to",
      language: "ja",
    });
    await app.evaluate(async () => {
      const bridge = window.__ZENTROVALE_IPC__!;
      const seen: unknown[] = [];
      (window as unknown as { seen: unknown[] }).seen = seen;
      const handler = bridge.registerCallback((event) => seen.push(event));
      await bridge.invoke("event:listen", JSON.stringify({ event: "capture://step-recorded", handler }));
    });
    await invokeInPage(app, "start_recording", {
      guideId: guide.guideId,
      scope: { kind: "full_screen", displayId: "display-1" },
      mode: "how_to",
    });
    await fixture.host.control("click", { x: 200, y: 150 });

    const seen = () => app.evaluate(() => (window as unknown as { seen: { payload: StepRecordedPayload }[] }).seen);
    await expect.poll(async () => (await seen()).length).toBe(1);
    const [{ payload }] = await seen();
    expect(payload).toMatchObject({ guideId: guide.guideId, totalSteps: 1 });
    expect(await invokeInPage(app, "stop_recording")).toEqual({ guideId: guide.guideId, recordedSteps: 1 });
    const stored = await invokeInPage<{ items: { id: string }[] }>(app, "get_guide", { guideId: guide.guideId });
    expect(stored.items.map((item) => item.id)).toEqual([payload.stepId]);
  });

  it("ends cleanly while a recording is still storing the step of a click", async () => {
    const profile = new HostProfile();
    try {
      const host = await WebTestHost.start(profile);
      await host.call("complete_initial_setup");
      const { guideId } = await host.call<{ guideId: string }>("create_guide", {
        title: "t",
        mode: "how_to",
        language: "ja-JP",
      });
      await host.call("start_recording", {
        guideId,
        scope: { kind: "full_screen", displayId: "display-1" },
        mode: "how_to",
      });
      await host.control("click", { x: 10, y: 10 });
      await host.stop();
    } finally {
      profile.remove();
    }
  });

  it("refuses requests whose Host or Origin is not its own", async () => {
    const own = new URL(fixture.host.origin);
    const cases: [string, string, Record<string, string>][] = [
      ["GET", "/", { Host: `localhost:${own.port}` }],
      ["GET", "/", { Host: `evil.example:${own.port}` }],
      ["POST", "/__ipc/get_settings", { Origin: "http://evil.example" }],
      ["POST", "/__ipc/get_settings", { Origin: `http://localhost:${own.port}` }],
      ["POST", "/__test/click", { Origin: "null" }],
    ];
    for (const [method, path, headers] of cases) expect(await status(path, method, headers), path).toBe(403);
    expect(await status("/__ipc/get_settings", "POST", { Origin: fixture.host.origin })).toBe(200);
  });
});
