// A page with the annotation editor alone, against the demonstration back end, for browser tests: it
// holds the capture as the guide editor screen does and keeps every hand-back in `window.handedBack`.
import { useState } from "react";
import { createRoot } from "react-dom/client";
import "../../src/index.css";
import { AnnotationEditor } from "../../src/annotation/AnnotationEditor";
import type { CaptureItem } from "../../src/types";
import { capture } from "../unit/guideFixture";

declare global {
  interface Window {
    handedBack: CaptureItem[];
  }
}

const initial = capture("page");

window.handedBack = [];

function Page() {
  const [capture, setCapture] = useState(initial);
  return (
    <main style={{ padding: 8 }}>
      <AnnotationEditor
        capture={capture}
        onChangeCapture={(next) => {
          window.handedBack.push(next);
          setCapture(next);
        }}
      />
    </main>
  );
}

createRoot(document.getElementById("root")!).render(<Page />);
