const DOTS = 20;

const between = (lo: number, hi: number) => lo + Math.random() * (hi - lo);

/**
 * Faint dots drifting behind the stories screen. Their values are drawn on every render on
 * purpose: each redraw of the screen scatters them anew.
 */
export function FloatingDots() {
  return (
    <div aria-hidden="true" data-testid="floating-dots" className="pointer-events-none fixed inset-0 -z-10 overflow-hidden">
      {Array.from({ length: DOTS }, (_, i) => (
        <div
          key={i}
          className="absolute rounded-full opacity-20"
          style={{
            width: `${between(5, 15)}px`,
            height: `${between(5, 15)}px`,
            background: `hsl(${between(220, 280)}, 100%, 70%)`,
            top: `${between(0, 100)}%`,
            left: `${between(0, 100)}%`,
            animation: `stories-float ${between(10, 20)}s linear ${between(0, 10)}s infinite`,
          }}
        />
      ))}
    </div>
  );
}
