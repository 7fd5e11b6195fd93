// Pictures travel between the back end and the page as data URLs: base64 from the back end, and
// percent-encoded text for the demonstration back end's drawn samples.

export interface DataUrlContent {
  /** The media type named in the URL, e.g. "image/png"; "text/plain" when it names none. */
  mediaType: string;
  bytes: Uint8Array<ArrayBuffer>;
}

const PERCENT_ESCAPE = /^%[0-9a-fA-F]{2}$/;

/** The bytes of percent-encoded text: each %XX is that byte, the text between them its UTF-8 bytes. */
function percentDecodedBytes(text: string): Uint8Array<ArrayBuffer> {
  const encoder = new TextEncoder();
  const parts = text
    .split(/(%[0-9a-fA-F]{2})/)
    .map((part) => (PERCENT_ESCAPE.test(part) ? Uint8Array.of(parseInt(part.slice(1), 16)) : encoder.encode(part)));
  const bytes = new Uint8Array(parts.reduce((total, part) => total + part.length, 0));
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return bytes;
}

/** The media type and the bytes of a data URL, base64 or percent-encoded. */
export function dataUrlContent(dataUrl: string): DataUrlContent {
  const comma = dataUrl.indexOf(",");
  const header = dataUrl.slice(dataUrl.indexOf(":") + 1, comma).split(";");
  const data = dataUrl.slice(comma + 1);
  const base64 = header.slice(1).some((parameter) => parameter.trim().toLowerCase() === "base64");
  return {
    mediaType: header[0].trim().toLowerCase() || "text/plain",
    bytes: base64 ? Uint8Array.from(atob(data), (c) => c.charCodeAt(0)) : percentDecodedBytes(data),
  };
}
