/** Three drifting star layers; purely decorative. */
export function Stars() {
  return (
    <div className="stars-container" aria-hidden="true">
      <div className="stars" />
      <div className="stars2" />
      <div className="stars3" />
    </div>
  );
}
