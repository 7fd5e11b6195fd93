import type { ShellBridge, ShellEvent } from "../../src/shell/bridge";

/** A bridge that records what the page sends and answers from a table. */
export class FakeBridge implements ShellBridge {
  readonly sent: { cmd: string; args: unknown }[] = [];
  readonly callbacks = new Map<number, (event: ShellEvent) => void>();
  answers = new Map<string, unknown>();
  failures = new Map<string, unknown>();
  private nextId = 1;

  async invoke(cmd: string, argsJson: string): Promise<string> {
    this.sent.push({ cmd, args: JSON.parse(argsJson) });
    const failure = this.failures.get(cmd);
    if (failure !== undefined) throw failure;
    return JSON.stringify(this.answers.get(cmd) ?? null);
  }

  registerCallback(callback: (event: ShellEvent) => void): number {
    const id = this.nextId++;
    this.callbacks.set(id, callback);
    return id;
  }

  unregisterCallback(id: number): void {
    this.callbacks.delete(id);
  }

  beforeClose(): () => void {
    return () => undefined;
  }
}
