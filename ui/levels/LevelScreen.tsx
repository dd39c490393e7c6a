export function LevelScreen({ levelId }: { levelId: string }) {
  return <div data-screen="LevelScreen" className="py-12 text-center text-gray-400">LevelScreen {levelId}</div>;
}
