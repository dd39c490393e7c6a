/** A small typewriter typing away, shown while a screen waits. */
export function TypewriterLoader() {
  return (
    <div className="typewriter" role="status" aria-label="Loading">
      <div className="slide">
        <i />
      </div>
      <div className="paper" />
      <div className="keyboard" />
    </div>
  );
}
