// The page's main script: starts the root's controller and renders the root into the element "root".
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./index.css";
import { AppRoot } from "./AppRoot";
import { AppRootController } from "./appRootController";
import { backend } from "./backend";

// The start-up sequence goes out before the first render, so that its answers travel while the
// first screen is being drawn.
const controller = new AppRootController(backend);
void controller.start();

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <AppRoot api={backend} controller={controller} />
  </StrictMode>,
);
