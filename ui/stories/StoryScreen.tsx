export function StoryScreen({ storyName }: { storyName: string }) {
  return <div data-screen="StoryScreen" className="py-12 text-center text-gray-400">StoryScreen {storyName}</div>;
}
