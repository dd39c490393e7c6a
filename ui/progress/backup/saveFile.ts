// Saving a backup file from the page. In the desktop window the shell takes the download, writes
// it into the download folder and reports back with a "clavora-download" event; a plain browser
// keeps the download to itself, so the page can only say it was handed over.
//
// The page talks to the shell through WebKit's message handler on Linux, and through WebView2's
// window.chrome.webview on Windows, where the shell also says that it saves downloads (a runtime
// too old for that keeps its own download bar).

export type SaveOutcome =
  | { readonly kind: 'saved'; readonly path: string; readonly folder: string }
  | { readonly kind: 'handed-over'; readonly name: string }
  | { readonly kind: 'failed'; readonly reason: string };

interface ShellChannel {
  postMessage(message: string): void;
}

interface ShellWindow {
  webkit?: { messageHandlers?: { clavoraBackup?: ShellChannel } };
  chrome?: { webview?: ShellChannel };
  clavoraShell?: { savesDownloads?: unknown };
}

/** The shell's ear for the backup's messages, if the shell saves downloads itself. */
export function backupChannel(win: ShellWindow): ShellChannel | undefined {
  const gtk = win.webkit?.messageHandlers?.clavoraBackup;
  if (gtk) return gtk;
  const webview = win.chrome?.webview;
  return webview && win.clavoraShell?.savesDownloads === true ? webview : undefined;
}

function shellHandler() {
  return backupChannel(window as ShellWindow);
}

/** The desktop shell writes downloads itself and reports where they went. */
export function shellSavesFiles(): boolean {
  return shellHandler() !== undefined;
}

/** How long the page waits for the shell's report before saying it did not come. */
const REPORT_WAIT_MS = 60_000;

function readReport(detail: unknown): SaveOutcome {
  const d = (typeof detail === 'object' && detail !== null ? detail : {}) as Record<string, unknown>;
  if (d.saved === true && typeof d.path === 'string') {
    return { kind: 'saved', path: d.path, folder: typeof d.folder === 'string' ? d.folder : '' };
  }
  return { kind: 'failed', reason: typeof d.reason === 'string' && d.reason ? d.reason : 'the file could not be written' };
}

// The shell handles one download at a time in the order they start: reports are matched in order.
let queue: Promise<unknown> = Promise.resolve();

/** Offers `text` as a download named `name` and resolves with what became of it. */
export function saveFile(text: string, name: string): Promise<SaveOutcome> {
  const run = () =>
    new Promise<SaveOutcome>((resolve) => {
      const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      link.rel = 'noopener';
      const finish = (outcome: SaveOutcome) => {
        window.removeEventListener('clavora-download', onReport);
        window.clearTimeout(timer);
        // The shell has read the blob by the time it reports; a browser may still be reading it.
        window.setTimeout(() => URL.revokeObjectURL(url), shellSavesFiles() ? 0 : REPORT_WAIT_MS);
        resolve(outcome);
      };
      const onReport = (e: Event) => finish(readReport((e as CustomEvent).detail));
      let timer = 0;
      if (shellSavesFiles()) {
        window.addEventListener('clavora-download', onReport);
        timer = window.setTimeout(() => finish({ kind: 'failed', reason: 'the window did not report the file as saved' }), REPORT_WAIT_MS);
      }
      document.body.append(link);
      link.click();
      link.remove();
      if (!shellSavesFiles()) finish({ kind: 'handed-over', name });
    });
  const next = queue.then(run, run);
  queue = next;
  return next;
}

/** Asks the shell to show the folder of the latest saved backup; a failure comes as an event. */
export function openBackupFolder(): void {
  shellHandler()?.postMessage('open-folder');
}
