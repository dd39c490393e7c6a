import { describe, expect, it } from 'vitest';
import { backupChannel } from './saveFile';

const channel = () => ({ postMessage: (_message: string) => undefined });

describe('backupChannel', () => {
  const gtk = channel();
  const webview = channel();
  it.each([
    ['the GTK window', { webkit: { messageHandlers: { clavoraBackup: gtk } } }, gtk],
    ['the Windows window, which saves downloads', { chrome: { webview }, clavoraShell: { savesDownloads: true } }, webview],
    ['a WebView2 runtime without download events', { chrome: { webview }, clavoraShell: { savesDownloads: false } }, undefined],
    ['WebView2 before the shell has said anything', { chrome: { webview } }, undefined],
    ['a plain Chromium tab', { chrome: {}, clavoraShell: { savesDownloads: true } }, undefined],
    ['another WebKit page', { webkit: { messageHandlers: {} } }, undefined],
  ])('%s', (_label, win, expected) => {
    expect(backupChannel(win)).toBe(expected);
  });
});
