// The one back end of the page, chosen once when the main script loads: the desktop client when the
// shell has injected its bridge, else the demonstration back end.
import { hasShellBridge } from "../shell/bridge";
import type { BackendApi } from "./api";
import { DesktopBackendClient } from "./desktopClient";
import { MockBackend } from "./mockBackend";

export const backend: BackendApi = hasShellBridge() ? new DesktopBackendClient() : new MockBackend();
