import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import type { Page } from "playwright-core";

// A learning management system's page that runs a real SCORM run-time (scorm-again): its window
// offers SCORM 1.2's `API` and SCORM 2004's `API_1484_11`, each checking every call against the data
// model and the state of the session as an LMS does. Each call of the course is noted as
// "<api> <method> <arguments>"; a call after which the run-time's last error is not 0 is also noted
// among the errors, with the code and the run-time's text. The course is at /course/index.html in
// the frame "course".
const RUNTIME = readFileSync(createRequire(import.meta.url).resolve("scorm-again"), "utf8");
const NO_LOG = 5;

export const LMS_PAGE = `<!doctype html><html><body><script>${RUNTIME}</script><script>
  window.calls = [];
  window.errors = [];
  const watch = (name, api, methods, lastError, errorText) => {
    for (const method of methods) {
      const call = api[method].bind(api);
      api[method] = (...args) => {
        const result = call(...args);
        const code = String(api[lastError]());
        window.calls.push([name, method, ...args].join(" "));
        if (code !== "0") window.errors.push(name + " " + method + " " + args.join(" ") + ": " + code + " " + api[errorText](code));
        return result;
      };
    }
    return api;
  };
  window.API = watch("API", new Scorm12API({ logLevel: ${NO_LOG} }),
    ["LMSInitialize", "LMSFinish", "LMSGetValue", "LMSSetValue", "LMSCommit"], "LMSGetLastError", "LMSGetErrorString");
  window.API_1484_11 = watch("API_1484_11", new Scorm2004API({ logLevel: ${NO_LOG} }),
    ["Initialize", "Terminate", "GetValue", "SetValue", "Commit"], "GetLastError", "GetErrorString");
</script><iframe id="course" src="/course/index.html" style="width:1000px;height:1000px"></iframe></body></html>`;

interface LmsWindow {
  calls: string[];
  errors: string[];
}

/** The calls the course made to the run-time so far, in order. */
export const lmsCalls = (page: Page) => page.evaluate(() => (window as unknown as LmsWindow).calls);

/** The calls the run-time answered with an error, with its code and text. */
export const lmsErrors = (page: Page) => page.evaluate(() => (window as unknown as LmsWindow).errors);

/** The learner leaves the course: the LMS takes its frame away, which unloads the course's page. */
export const leaveCourse = (page: Page) => page.evaluate(() => document.getElementById("course")!.remove());
