import type { Page } from "playwright-core";

// A learning management system's page whose window offers both course APIs (SCORM 1.2's `API` and
// SCORM 2004's `API_1484_11`), noting each call as "<api> <method> <arguments>", with the course
// at /course/index.html in a frame.
export const LMS_PAGE = `<!doctype html><html><body><script>
  window.calls = [];
  const stub = (name, methods) =>
    Object.fromEntries(methods.map((m) => [m, (...args) => (window.calls.push([name, m, ...args].join(" ")), "true")]));
  window.API_1484_11 = stub("API_1484_11", ["Initialize", "SetValue", "GetValue", "Commit", "Terminate", "GetLastError"]);
  window.API = stub("API", ["LMSInitialize", "LMSSetValue", "LMSGetValue", "LMSCommit", "LMSFinish", "LMSGetLastError"]);
</script><iframe id="course" src="/course/index.html" style="width:1000px;height:1000px"></iframe></body></html>`;

/** The calls the course made to the stand-in so far, in order. */
export const lmsCalls = (page: Page) => page.evaluate(() => (window as unknown as { calls: string[] }).calls);
