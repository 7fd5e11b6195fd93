// Puts a shot's picture on the system clipboard as a PNG through the page's own clipboard, which both
// the desktop shell's webview and a browser offer to the application's secure origin.
import { dataUrlBytes } from "../dataUrl";

const PNG = "image/png";

/** Call it while the user's press is handled: webviews refuse clipboard writes outside a gesture, so
 *  the write is started before anything is awaited. Rejects when the page has no clipboard or the
 *  write is refused. */
export async function copyPngToClipboard(dataUrl: string): Promise<void> {
  const picture = new Blob([dataUrlBytes(dataUrl)], { type: PNG });
  await navigator.clipboard.write([new ClipboardItem({ [PNG]: picture })]);
}
