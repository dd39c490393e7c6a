/**
 * The practice screens' typing container, as assistive technology meets it: an application (so
 * that a screen reader passes every key through to the run instead of reading the page with
 * them), named, and described by how it is used.
 */
export function typingAreaProps(hintId: string) {
  return { role: 'application', 'aria-label': 'Typing area', 'aria-describedby': hintId } as const;
}

/** The description of the typing area; heard when it takes the focus, never shown. */
export function TypingAreaHint({ id, escape }: { id: string; escape: string }) {
  return (
    <p id={id} className="sr-only">
      Type the text shown; the next word and every wrong key are announced. {escape} Enter moves on when a part is complete.
    </p>
  );
}
