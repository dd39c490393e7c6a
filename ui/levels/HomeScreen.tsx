export function HomeScreen() {
  return <div data-screen="HomeScreen" className="py-12 text-center text-gray-400">HomeScreen</div>;
}
