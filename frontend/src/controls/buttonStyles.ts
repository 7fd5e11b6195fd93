// The looks of the dialogs' labelled buttons, added to the shape that LabelButton gives.

export const BLUE_BUTTON = "bg-blue-600 font-semibold text-white hover:bg-blue-700";
export const OUTLINED_BUTTON =
  "border border-slate-300 font-semibold hover:bg-slate-100 dark:border-slate-600 dark:hover:bg-slate-800";
export const GREEN_BUTTON = "bg-green-600 font-semibold text-white hover:bg-green-700";
export const RED_BUTTON = "bg-red-600 font-semibold text-white hover:bg-red-700";

/** The ink of the reason under a choice the administrator blocked: readable (at least 4.5:1) on the
 *  greyed card or bar it stands on, while the choice itself looks disabled. */
export const BLOCKED_REASON = "font-semibold text-red-700 dark:text-red-300";
