// Groups the pending findings by capture for the mask-all action.
import type { PrivacyFindingRow } from "../types";

export interface MaskGroup {
  captureId: string;
  findingIds: string[];
}

/** The pending findings of each capture, captures in the order their first pending finding comes. */
export function pendingMaskGroups(findings: readonly PrivacyFindingRow[]): MaskGroup[] {
  const groups = new Map<string, string[]>();
  for (const finding of findings) {
    if (finding.status !== "pending") continue;
    const ids = groups.get(finding.captureId) ?? [];
    ids.push(finding.findingId);
    groups.set(finding.captureId, ids);
  }
  return [...groups].map(([captureId, findingIds]) => ({ captureId, findingIds }));
}
