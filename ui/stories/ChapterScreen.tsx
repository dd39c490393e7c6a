export function ChapterScreen({ storyName, chapterIndex }: { storyName: string; chapterIndex: string }) {
  return (
    <div data-screen="ChapterScreen" className="py-12 text-center text-gray-400">
      ChapterScreen {storyName} {chapterIndex}
    </div>
  );
}
