declare module 'virtual:practice-words' {
  /** The drill's words, lower case, separated by single spaces. */
  const words: string;
  export default words;
}
