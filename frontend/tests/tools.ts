// The external programs the tests call (converters, readers, archivers), run as child processes
// that the test awaits: a worker blocked on a child cannot answer the test runner meanwhile, and a
// slow office conversion would outlast the runner's patience with it.
import { execFile } from "node:child_process";

export interface ToolRun {
  cwd?: string;
}

function run(program: string, args: string[], options: ToolRun, encoding: "utf8" | "buffer"): Promise<string | Buffer> {
  return new Promise((resolve, reject) => {
    execFile(program, args, { ...options, encoding, maxBuffer: 1 << 27 }, (failure, stdout, stderr) => {
      // The failure carries what the program said, for a test that reads why it refused.
      if (failure) reject(Object.assign(failure, { stdout, stderr }));
      else resolve(stdout);
    });
  });
}

/** Runs `program` and gives its standard output as text; rejects, with its `stderr`, when it fails. */
export const runTool = (program: string, args: string[], options: ToolRun = {}) =>
  run(program, args, options, "utf8") as Promise<string>;

/** Runs `program` and gives its standard output as bytes; rejects, with its `stderr`, when it fails. */
export const runToolBytes = (program: string, args: string[], options: ToolRun = {}) =>
  run(program, args, options, "buffer") as Promise<Buffer>;
