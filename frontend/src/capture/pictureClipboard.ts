// Puts a shot's picture on the system clipboard through the page's own clipboard, which both the
// desktop shell's webview and a browser offer to the application's secure origin.
import { dataUrlContent } from "../dataUrl";

/** Call it while the user's press is handled: webviews refuse clipboard writes outside a gesture, so
 *  the write is started before anything is awaited. Rejects when the page has no clipboard or the
 *  write is refused. */
export async function copyPictureToClipboard(dataUrl: string): Promise<void> {
  // Under its own type: a clipboard that cannot hold that type refuses the write rather than being
  // handed a drawing that claims to be a PNG.
  const { mediaType, bytes } = dataUrlContent(dataUrl);
  await navigator.clipboard.write([new ClipboardItem({ [mediaType]: new Blob([bytes], { type: mediaType }) })]);
}
