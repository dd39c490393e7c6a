/** A drill of real words built around the weakest keys. */
export function PracticeScreen() {
  return <div data-screen="PracticeScreen" className="py-8" />;
}
