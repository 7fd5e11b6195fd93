// The end-to-end harness: the page in Debian's Chromium against the real back end of
// zentrovale-web-test-host. Each test file calls useWebTestHost() once and gets a host with a fresh
// profile (vault, user key, policy hives, home folder), one browser, and pages that carry the test
// bridge. A test fails when one of its pages reports a policy violation or an uncaught error.
import { spawn, type ChildProcess } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, expect } from "vitest";
import { launchChromium } from "../tests/chromium";
import { PROBLEM_BINDING, TEST_BRIDGE_SCRIPT, WATCH_VIOLATIONS_SCRIPT } from "./testBridge";

const frontendDir = resolve(dirname(fileURLToPath(import.meta.url)), "..");

/** The host program: $ZV_WEB_TEST_HOST, else the one of the test build. */
export const hostProgram =
  process.env.ZV_WEB_TEST_HOST ?? join(frontendDir, "../build/test/bin/zentrovale-web-test-host");

/** A private set of the folders and files the application finds through its environment. */
export class HostProfile {
  readonly root = mkdtempSync(join(tmpdir(), "zv-e2e-"));
  readonly home = join(this.root, "home");
  readonly machinePolicyFile = join(this.root, "hklm.json");
  readonly userPolicyFile = join(this.root, "hkcu.json");

  constructor() {
    mkdirSync(this.home);
  }

  /** The vault folder the installed application uses under this profile. */
  get vaultDir(): string {
    return join(this.root, "local", "Zentrovale", "vault");
  }

  environment(): NodeJS.ProcessEnv {
    return {
      ...process.env,
      HOME: this.home,
      USERPROFILE: this.home,
      LOCALAPPDATA: join(this.root, "local"),
      XDG_CONFIG_HOME: join(this.root, "config"),
      XDG_DATA_HOME: join(this.root, "data"),
      ZENTROVALE_HKLM_FILE: this.machinePolicyFile,
      ZENTROVALE_HKCU_FILE: this.userPolicyFile,
      ZENTROVALE_USER_KEY_FILE: join(this.root, "user.key"),
    };
  }

  /** Writes the policy values of the machine hive, e.g. { DisableUrlSchemeLaunch: 1 }. */
  setMachinePolicy(values: Record<string, number | string>): void {
    const entries = Object.fromEntries(
      Object.entries(values).map(([name, data]) => [
        name,
        { type: typeof data === "number" ? "REG_DWORD" : "REG_SZ", data },
      ]),
    );
    writeFileSync(this.machinePolicyFile, JSON.stringify({ "SOFTWARE\\Policies\\Zentrovale": entries }));
  }

  remove(): void {
    rmSync(this.root, { recursive: true, force: true });
  }
}

/** One running host. Its calls from the test side carry no Origin, as a tool's would not. */
export class WebTestHost {
  private constructor(
    private readonly process: ChildProcess,
    readonly origin: string,
    private readonly exited: Promise<number | null>,
  ) {}

  /** Starts the host on `profile`; `args` are the application's command line (deep links). */
  static async start(profile: HostProfile, args: string[] = []): Promise<WebTestHost> {
    const child = spawn(hostProgram, args, { env: profile.environment(), stdio: ["pipe", "pipe", "inherit"] });
    const exited = new Promise<number | null>((resolve) => child.on("exit", (code) => resolve(code)));
    const lines = createInterface({ input: child.stdout! });
    const origin = await new Promise<string>((resolve, reject) => {
      lines.once("line", resolve);
      child.once("error", reject);
      void exited.then((code) => reject(new Error(`${hostProgram} ended with ${code} before it listened`)));
    });
    return new WebTestHost(child, origin, exited);
  }

  private async post<T>(path: string, args: object): Promise<T> {
    const response = await fetch(this.origin + path, { method: "POST", body: JSON.stringify(args) });
    const text = await response.text();
    if (!response.ok) throw text;
    return JSON.parse(text) as T;
  }

  /** Calls a command; rejects with the back end's message text. */
  call<T = unknown>(command: string, args: object = {}): Promise<T> {
    return this.post<T>(`/__ipc/${command}`, args);
  }

  /** A test control of the host: "click", "key", "ocr", "clock" or "status". */
  control<T = null>(name: string, args: object = {}): Promise<T> {
    return this.post<T>(`/__test/${name}`, args);
  }

  /** Resolves once `count` pages hold the event stream open. */
  async waitForEventStreams(count: number): Promise<void> {
    await expect
      .poll(async () => (await this.control<{ eventStreams: number }>("status")).eventStreams)
      .toBeGreaterThanOrEqual(count);
  }

  /** Ends the host at the end of its input and fails when it does not end cleanly. */
  async stop(): Promise<void> {
    this.process.stdin!.end();
    const code = await this.exited;
    if (code !== 0) throw new Error(`${hostProgram} ended with status ${code}`);
  }
}

export interface HostFixture {
  readonly profile: HostProfile;
  readonly host: WebTestHost;
  readonly browser: Browser;
  /** A new page with the test bridge, showing the host's start page (or `path`). */
  openApp(path?: string): Promise<Page>;
  /** Stops the host and starts a new one on the same profile, e.g. for a second start. */
  restartHost(args?: string[]): Promise<WebTestHost>;
}

/** The host, browser and pages of one test file. `args` are the first host's command line. */
export function useWebTestHost(args: string[] = []): HostFixture {
  let profile: HostProfile;
  let host: WebTestHost;
  let browser: Browser;
  let pages: { page: Page; problems: string[] }[] = [];

  beforeAll(async () => {
    profile = new HostProfile();
    [host, browser] = await Promise.all([WebTestHost.start(profile, args), launchChromium()]);
  });

  afterEach(async () => {
    const opened = pages;
    pages = [];
    await Promise.all(opened.map(({ page }) => page.close()));
    expect(opened.flatMap(({ problems }) => problems)).toEqual([]);
  });

  afterAll(async () => {
    await browser?.close();
    await host?.stop();
    profile?.remove();
  });

  return {
    get profile() {
      return profile;
    },
    get host() {
      return host;
    },
    get browser() {
      return browser;
    },
    async openApp(path = "/") {
      const page = await browser.newPage();
      const problems: string[] = [];
      pages.push({ page, problems });
      page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
      await page.exposeFunction(PROBLEM_BINDING, (problem: string) => problems.push(problem));
      await page.addInitScript(WATCH_VIOLATIONS_SCRIPT + "\n" + TEST_BRIDGE_SCRIPT);
      await page.goto(host.origin + path);
      await page.waitForSelector("#root > *", { state: "attached" });
      return page;
    },
    async restartHost(nextArgs: string[] = []) {
      await host.stop();
      host = await WebTestHost.start(profile, nextArgs);
      return host;
    },
  };
}

/** Calls a command through the page's bridge, as the front end does; resolves with the parsed result. */
export async function invokeInPage<T = unknown>(page: Page, command: string, args: object = {}): Promise<T> {
  const text = await page.evaluate(([cmd, json]) => window.__ZENTROVALE_IPC__!.invoke(cmd, json), [
    command,
    JSON.stringify(args),
  ] as const);
  return JSON.parse(text) as T;
}

/** A host with a set-up vault for a test file whose components render in jsdom; `connect` points their
 *  bridge at the host once it listens. */
export function useComponentHost(connect: (origin: string) => void): {
  readonly profile: HostProfile;
  readonly host: WebTestHost;
} {
  let profile: HostProfile;
  let host: WebTestHost;
  beforeAll(async () => {
    profile = new HostProfile();
    host = await WebTestHost.start(profile);
    connect(host.origin);
    await host.call("complete_initial_setup");
  });
  afterAll(async () => {
    await host?.stop();
    profile?.remove();
  });
  return {
    get profile() {
      return profile;
    },
    get host() {
      return host;
    },
  };
}
