// The maker's addresses are build-time settings (ui/.env), never literals in the code.
const env = import.meta.env;

export const settings = {
  siteUrl: env.VITE_SITE_URL as string,
  visitCounterUrl: env.VITE_VISIT_COUNTER_URL as string,
  accountName: env.VITE_ACCOUNT_NAME as string,
  githubUrl: env.VITE_GITHUB_URL as string,
  instagramUrl: env.VITE_INSTAGRAM_URL as string,
  xUrl: env.VITE_X_URL as string,
  youtubeUrl: env.VITE_YOUTUBE_URL as string,
} as const;
