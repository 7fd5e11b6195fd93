// A new user's first start: the recovery key is shown once, then the empty library; a later start of
// the application goes straight to the library.
import { expect, it } from "vitest";
import { useWebTestHost } from "../e2e/harness";
import { firstRunDialog, LIBRARY_HEADING, startAsNewUser } from "./userSteps";

const fixture = useWebTestHost();

it("shows the recovery key once, then the library, and not again after a restart", async () => {
  const { page, recoveryKey } = await startAsNewUser(fixture);
  expect(recoveryKey).toMatch(/^[A-Z0-9]{4}(-[A-Z0-9]{4}){5}$/);
  await page.getByText(/^条件に合う手順書がありません。/).waitFor();

  await fixture.restartHost();
  const again = await fixture.openApp();
  await again.getByRole("heading", LIBRARY_HEADING).waitFor();
  expect(await firstRunDialog(again).count()).toBe(0);
});
