export function StoriesScreen() {
  return <div data-screen="StoriesScreen" className="py-12 text-center text-gray-400">StoriesScreen</div>;
}
