// The library's looks beside the shared button looks: the rose of problem reports and deletion.

export const ROSE_BUTTON = "bg-rose-600 font-semibold text-white hover:bg-rose-700";

/** The folder pill of a card: rose for problem reports, blue for every other guide. */
export const folderPillClass = (isProblemReport: boolean) =>
  isProblemReport
    ? "bg-rose-100 text-rose-700 dark:bg-rose-950 dark:text-rose-200"
    : "bg-blue-100 text-blue-700 dark:bg-blue-950 dark:text-blue-200";
