// The looks of the dialogs' labelled buttons, added to the shape that LabelButton gives.

export const BLUE_BUTTON = "bg-blue-600 font-semibold text-white hover:bg-blue-700";
export const OUTLINED_BUTTON = "border border-slate-300 font-semibold hover:bg-slate-100 dark:border-slate-600 dark:hover:bg-slate-800";
export const GREEN_BUTTON = "bg-green-600 font-semibold text-white hover:bg-green-700";
export const RED_BUTTON = "bg-red-600 font-semibold text-white hover:bg-red-700";
