// Small line icons drawn in the current text colour; each is named by what it shows. Decorative only:
// the button around an icon carries the accessible name.
import type { ReactNode } from "react";

function Icon({ children }: { children: ReactNode }) {
  return (
    <svg
      aria-hidden="true"
      viewBox="0 0 24 24"
      width="16"
      height="16"
      fill="none"
      stroke="currentColor"
      strokeWidth="2"
      strokeLinecap="round"
      strokeLinejoin="round"
      className="shrink-0"
    >
      {children}
    </svg>
  );
}

const icon = (children: ReactNode) => () => <Icon>{children}</Icon>;

export const ArrowLeftIcon = icon(<path d="M19 12H5M12 19l-7-7 7-7" />);
export const ArrowUpIcon = icon(<path d="M12 19V5M5 12l7-7 7 7" />);
export const ArrowDownIcon = icon(<path d="M12 5v14M19 12l-7 7-7-7" />);
export const UndoIcon = icon(<path d="M9 14L4 9l5-5M4 9h11a5 5 0 010 10h-3" />);
export const RedoIcon = icon(<path d="M15 14l5-5-5-5M20 9H9a5 5 0 000 10h3" />);
export const DocumentIcon = icon(<path d="M14 3H6v18h12V7zM14 3v4h4M9 13h6M9 17h6" />);
export const PaintbrushIcon = icon(<path d="M18 3l3 3-9 9-3-3zM9 12c-3 0-4 2-4 4s-1 3-2 3c2 2 8 2 9-3" />);
export const HistoryIcon = icon(<path d="M3 12a9 9 0 109-9 9 9 0 00-7 3L3 8M3 3v5h5M12 7v5l3 3" />);
export const ScrollIcon = icon(<path d="M8 3h8v18H8zM12 7v4M10 9l2 2 2-2" />);
export const CameraIcon = icon(<path d="M3 8h4l2-3h6l2 3h4v11H3zM12 16a3 3 0 100-6 3 3 0 000 6z" />);
export const PrinterIcon = icon(<path d="M6 9V3h12v6M6 18H4v-7h16v7h-2M6 14h12v7H6z" />);
export const BranchIcon = icon(<path d="M6 3v12M18 9a3 3 0 10-3-3M6 21a3 3 0 100-6 3 3 0 000 6zM18 9a9 9 0 01-9 9" />);
export const ShieldCheckIcon = icon(<path d="M12 3l8 3v6c0 5-4 8-8 9-4-1-8-4-8-9V6zM9 12l2 2 4-4" />);
export const PlusCircleIcon = icon(<path d="M12 21a9 9 0 100-18 9 9 0 000 18zM12 8v8M8 12h8" />);
export const MessagePlusIcon = icon(
  <path d="M21 15a2 2 0 01-2 2H7l-4 4V5a2 2 0 012-2h14a2 2 0 012 2zM12 7v6M9 10h6" />,
);
export const CopyIcon = icon(<path d="M9 9h11v11H9zM5 15H4V4h11v1" />);
export const TrashIcon = icon(<path d="M3 6h18M8 6V4h8v2M6 6l1 15h10l1-15" />);
export const VideoCameraIcon = icon(<path d="M3 7h12v10H3zM15 10l6-3v10l-6-3" />);
export const AlertCircleIcon = icon(<path d="M12 21a9 9 0 100-18 9 9 0 000 18zM12 8v4M12 16h.01" />);
export const FolderArrowIcon = icon(<path d="M3 6h6l2 2h10v11H3zM9 13h7M13 10l3 3-3 3" />);
export const FilmIcon = icon(<path d="M4 3h16v18H4zM8 3v18M16 3v18M4 8h4M4 16h4M16 8h4M16 16h4M4 12h16" />);
export const BookOpenIcon = icon(
  <path d="M2 4h6a4 4 0 014 4v13a3 3 0 00-3-3H2zM22 4h-6a4 4 0 00-4 4v13a3 3 0 013-3h7z" />,
);
export const MagnifierIcon = icon(<path d="M11 18a7 7 0 100-14 7 7 0 000 14zM21 21l-5-5" />);
export const TagIcon = icon(<path d="M3 3h8l10 10-8 8L3 11zM7.5 7.5h.01" />);
export const PackageOpenIcon = icon(
  <path d="M12 22V12M3 7l9 5 9-5M3 7l9-5 9 5v10l-9 5-9-5zM3 7l-1 4 9 5M21 7l1 4-9 5" />,
);
export const ListPlusIcon = icon(<path d="M3 6h11M3 12h11M3 18h7M18 14v6M15 17h6" />);
export const CombineIcon = icon(<path d="M4 4h7v7H4zM13 13h7v7h-7zM11 7h4a2 2 0 012 2v4" />);
export const ScissorsIcon = icon(
  <path d="M6 9a3 3 0 100-6 3 3 0 000 6zM6 21a3 3 0 100-6 3 3 0 000 6zM20 4L8.1 15.9M14.5 14.5L20 20M8.1 8.1L12 12" />,
);
export const RefreshIcon = icon(<path d="M21 12a9 9 0 01-15 6.7L3 16M3 12a9 9 0 0115-6.7L21 8M21 3v5h-5M3 21v-5h5" />);
export const CrossIcon = icon(<path d="M18 6L6 18M6 6l12 12" />);
export const ShieldAlertIcon = icon(<path d="M12 3l8 3v6c0 5-4 8-8 9-4-1-8-4-8-9V6zM12 8v4M12 16h.01" />);
export const WarningIcon = icon(<path d="M12 3L2 21h20zM12 10v4M12 18h.01" />);
export const CheckCircleIcon = icon(<path d="M12 21a9 9 0 100-18 9 9 0 000 18zM8 12l3 3 5-6" />);
export const CheckIcon = icon(<path d="M5 12l5 5 9-10" />);
export const FolderOpenIcon = icon(<path d="M3 7V5h6l2 2h8v3M3 7v12h15l3-9H6l-3 9" />);
export const DownloadIcon = icon(<path d="M12 3v12M7 10l5 5 5-5M4 19h16" />);
export const ClipboardIcon = icon(<path d="M9 4h6v3H9zM9 5H5v16h14V5h-4" />);
export const KeyIcon = icon(
  <path d="M7.5 21a5.5 5.5 0 100-11 5.5 5.5 0 000 11zM11.4 11.6L21 2M15.5 7.5l3 3L22 7l-3-3" />,
);
export const MonitorIcon = icon(<path d="M3 4h18v12H3zM8 20h8M12 16v4" />);
export const AppWindowIcon = icon(<path d="M3 4h18v16H3zM3 9h18M6 6.5h.01M9 6.5h.01" />);
export const SquareIcon = icon(<path d="M5 5h14v14H5z" />);
export const DashedSquarePointerIcon = icon(
  <path d="M4 4h3M10 4h4M17 4h3v3M20 10v2M4 10v4M4 17v3h3M10 20h2M14 14l7 3-3 1-1 3z" />,
);
export const PauseIcon = icon(<path d="M8 5v14M16 5v14" />);
export const PlayIcon = icon(<path d="M7 4l13 8-13 8z" />);
export const GearIcon = icon(
  <path d="M12 15a3 3 0 100-6 3 3 0 000 6zM19.4 15a1.7 1.7 0 00.3 1.8l.1.1a2 2 0 11-2.8 2.8l-.1-.1a1.7 1.7 0 00-2.8 1.2V21a2 2 0 11-4 0v-.1a1.7 1.7 0 00-2.9-1.2l-.1.1a2 2 0 11-2.8-2.8l.1-.1a1.7 1.7 0 00-1.2-2.9H3a2 2 0 110-4h.1a1.7 1.7 0 001.2-2.9l-.1-.1a2 2 0 112.8-2.8l.1.1a1.7 1.7 0 002.9-1.2V3a2 2 0 114 0v.1a1.7 1.7 0 002.9 1.2l.1-.1a2 2 0 112.8 2.8l-.1.1a1.7 1.7 0 001.2 2.9H21a2 2 0 110 4h-.1a1.7 1.7 0 00-1.5 1z" />,
);
export const PlusIcon = icon(<path d="M12 5v14M5 12h14" />);
export const PinIcon = icon(<path d="M12 17v5M9 3h6l-1 7 4 4H6l4-4z" />);
export const FilePlusIcon = icon(<path d="M14 3H6v18h12V7zM14 3v4h4M12 11v6M9 14h6" />);
export const LockIcon = icon(<path d="M5 11h14v10H5zM8 11V7a4 4 0 018 0v4" />);
