import { availableParallelism } from "node:os";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { HANG_GUARD_MS, TEST_LIMIT_MS } from "./tests/hangGuard";

// jsdom has no 2D canvas; component tests that render the annotation canvas get an inert one.
const CANVAS_STUB = "tests/unit/canvasStub.ts";

// How many test files run at once: the processors CTest set aside for the run (ZV_TEST_WORKERS), or
// by hand one for every two cores, since a browser test drives a browser and a back end at once;
// never more than the processors this run may use.
const WORKERS = Math.max(
  1,
  Math.min(Number(process.env.ZV_TEST_WORKERS) || availableParallelism() / 2, availableParallelism()) | 0,
);

// Runs that drive a real browser or the back end in node. A poll waits for a sign of progress; its
// bound only ends a test that would never pass.
const BROWSER_RUN = {
  environment: "node",
  expect: { poll: { timeout: HANG_GUARD_MS } },
} as const;

// The built files are embedded into the application, which serves them from memory; the shell's
// page-side modules must stay separate chunks ("core", "event") that the main script imports on demand.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  server: { port: 1420, strictPort: true },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    // Inline nothing as a data: URL and copy no public folder: the dist holds only what the page loads.
    assetsInlineLimit: 0,
    copyPublicDir: false,
    chunkSizeWarningLimit: 1024,
  },
  test: {
    maxWorkers: WORKERS,
    minWorkers: 1,
    // No test fails for being slow: the limits only end a test that hangs.
    testTimeout: TEST_LIMIT_MS,
    hookTimeout: TEST_LIMIT_MS,
    projects: [
      {
        extends: true,
        test: {
          name: "unit",
          environment: "node",
          include: ["tests/unit/**/*.test.{ts,tsx}"],
          setupFiles: [CANVAS_STUB],
        },
      },
      {
        extends: true,
        // Checks of the built dist: its files, and the page in a real browser.
        test: { name: "built", include: ["tests/built/**/*.test.ts"], ...BROWSER_RUN },
      },
      {
        extends: true,
        // End to end: the page in Chromium against the real back end of the web test host.
        test: { name: "e2e", setupFiles: [CANVAS_STUB], include: ["e2e/**/*.test.{ts,tsx}"], ...BROWSER_RUN },
      },
      {
        extends: true,
        // The product as a user meets it: whole journeys through the application, each from a new
        // library, with every output opened by the program that reads it.
        test: { name: "journeys", include: ["journeys/**/*.test.ts"], ...BROWSER_RUN },
      },
    ],
  },
});
