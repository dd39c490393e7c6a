declare module 'virtual:test-words' {
  /** The speed test's words, lower case, most frequent first, separated by single spaces. */
  const words: string;
  export default words;
}
