// The programs that really read each kind of exported file, and what they report about it: the PDF
// tools, the office suite, the Python document libraries, ImageMagick, 7-Zip, xmllint with the
// published schemas, and Chromium for the pages. Each reader returns plain facts for a test to compare.
import { readdirSync, readFileSync } from "node:fs";
import { basename, dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import type { Browser, Frame, Page } from "playwright-core";
import { runTool, runToolBytes } from "../tests/tools";

const repositoryRoot = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
/** The published schemas, kept with the shared test data beside the repository. */
export const schemaDir = join(repositoryRoot, "../shared/testdata/schemas");

/** Runs a Python program with the system's interpreter, which has the document libraries; it prints JSON. */
async function python<T>(program: string, file: string): Promise<T> {
  return JSON.parse(await runTool("/usr/bin/python3", ["-c", program, file])) as T;
}

export interface PdfFacts {
  /** What qpdf --check said about the file's structure. */
  check: string;
  pages: number;
  /** Its text, one line a row, blank lines left out. */
  lines: string[];
  /** Width × height of every picture drawn, their masks left out, with the page it stands on. */
  pictures: { page: number; size: string }[];
}

export async function readPdf(pdf: string): Promise<PdfFacts> {
  const pages = Number(/Pages: +(\d+)/.exec(await runTool("pdfinfo", [pdf]))?.[1] ?? -1);
  const lines = (await runTool("pdftotext", ["-q", "-raw", "-nopgbrk", pdf, "-"]))
    .split("\n")
    .filter((line) => line.trim() !== "");
  // page num type width height ...: the two heading lines first.
  const pictures = (await runTool("pdfimages", ["-list", pdf]))
    .split("\n")
    .slice(2)
    .map((row) => row.trim().split(/ +/))
    .filter((fields) => fields[2] === "image")
    .map((fields) => ({ page: Number(fields[0]), size: `${fields[3]}x${fields[4]}` }));
  return { check: await runTool("qpdf", ["--check", pdf]), pages, lines, pictures };
}

/** Converts the office documents to PDF in one run of the office suite (one start keeps it quick),
 *  with a profile of its own; gives the PDF of each document by its file name. */
export async function convertWithOffice(documents: string[], folder: string): Promise<Record<string, string>> {
  const outdir = join(folder, "pdf");
  await runTool("soffice", [
    `-env:UserInstallation=file://${join(folder, "office-profile")}`,
    "--headless",
    "--norestore",
    "--convert-to",
    "pdf",
    "--outdir",
    outdir,
    ...documents,
  ]);
  return Object.fromEntries(
    documents.map((document) => [basename(document), join(outdir, basename(document).replace(/\.\w+$/, ".pdf"))]),
  );
}

export interface DocumentFacts {
  /** The text of every paragraph (for a workbook: of every filled cell), in order. */
  texts: string[];
  pictures: number;
}

const DOCX_READER = `
import docx, json, sys
document = docx.Document(sys.argv[1])
texts = [p.text for p in document.paragraphs] + [c.text for t in document.tables for r in t.rows for c in r.cells]
print(json.dumps({"texts": texts, "pictures": len(document.inline_shapes)}))
`;

const XLSX_READER = `
import openpyxl, json, sys
book = openpyxl.load_workbook(sys.argv[1])
texts = [str(c.value) for s in book.worksheets for r in s.iter_rows() for c in r if c.value is not None]
print(json.dumps({"texts": texts, "pictures": sum(len(s._images) for s in book.worksheets)}))
`;

export const readDocx = (file: string) => python<DocumentFacts>(DOCX_READER, file);
export const readXlsx = (file: string) => python<DocumentFacts>(XLSX_READER, file);

/** ImageMagick's reading of every frame of a picture file: "PNG 800x600", and for animations the delay. */
export async function identify(file: string): Promise<string[]> {
  return (await runTool("identify", ["-format", "%m %wx%h %T\\n", file])).trim().split("\n");
}

const ROW_READER = `
from PIL import Image
import json, sys
picture = Image.open(sys.argv[1]).convert("RGB")
y, x0, x1 = (int(n) for n in sys.argv[2:5])
print(json.dumps([picture.getpixel((x, y)) for x in range(x0, x1)]))
`;

/** The colours of row `y` of a picture from `x0` up to `x1`, as [red, green, blue], read with PIL. */
export async function pictureRow(file: string, y: number, x0: number, x1: number): Promise<[number, number, number][]> {
  return JSON.parse(await runTool("/usr/bin/python3", ["-c", ROW_READER, file, String(y), String(x0), String(x1)])) as [
    number,
    number,
    number,
  ][];
}

/** The files of a folder, sorted by name. */
export const filesIn = (folder: string) => readdirSync(folder).sort();

/** The entries of a ZIP archive as 7-Zip lists them, with their method (e.g. "Deflate", "AES-256 Deflate"). */
export async function zipEntries(archive: string, password = ""): Promise<{ path: string; method: string }[]> {
  const listing = await runTool("7zz", ["l", "-slt", `-p${password}`, archive]);
  return listing
    .split(/\n\n/)
    .map((block) => ({ path: /^Path = (.*)$/m.exec(block)?.[1], method: /^Method = (.*)$/m.exec(block)?.[1] }))
    .filter(
      (entry): entry is { path: string; method: string } => entry.path !== undefined && entry.method !== undefined,
    );
}

/** One entry of a ZIP archive, as 7-Zip extracts it. */
export const zipEntry = (archive: string, entry: string, password = "") =>
  runToolBytes("7zz", ["x", "-so", `-p${password}`, archive, entry]);

export const zipEntryText = async (archive: string, entry: string, password = "") =>
  (await zipEntry(archive, entry, password)).toString("utf8");

/** Whether xmllint finds the document valid against the schema; what it said otherwise. */
export async function schemaProblems(document: string, schema: string): Promise<string> {
  try {
    await runTool("xmllint", ["--noout", "--schema", schema, document]);
    return "";
  } catch (failure) {
    return String((failure as { stderr?: string }).stderr ?? failure);
  }
}

export interface OpenedPage {
  page: Page;
  /** The frame that shows the file (the page itself, or the course frame inside a stand-in LMS). */
  frame: Frame;
  errors: string[];
}

/** Opens `path` of a made-up site in Chromium, serving `files` (site path → file on disk) from
 *  memory, so that nothing leaves the machine; `pages` adds pages given as text. */
export async function openServed(
  browser: Browser,
  files: Record<string, string>,
  path: string,
  pages: Record<string, string> = {},
): Promise<OpenedPage> {
  const page = await browser.newPage({ viewport: { width: 1200, height: 1000 } });
  const errors: string[] = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.route("http://export.test/**", (route) => {
    const asked = new URL(route.request().url()).pathname;
    const body = pages[asked] ?? (files[asked] === undefined ? undefined : readFileSync(files[asked]));
    return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ contentType: "text/html", body });
  });
  await page.goto(`http://export.test${path}`);
  const course = await page.$("iframe");
  return { page, frame: course ? (await course.contentFrame())! : page.mainFrame(), errors };
}
