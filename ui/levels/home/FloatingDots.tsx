const DOTS = 20;

const between = (random: () => number, lo: number, hi: number) => lo + random() * (hi - lo);

/**
 * Faint coloured dots drifting behind the screen. Their values are drawn on every render on
 * purpose: each redraw of the screen scatters them anew.
 */
export function FloatingDots({ random = Math.random }: { random?: () => number }) {
  const dots = Array.from({ length: DOTS }, () => ({
    width: between(random, 5, 15),
    height: between(random, 5, 15),
    hue: between(random, 220, 280),
    top: between(random, 0, 100),
    left: between(random, 0, 100),
    duration: between(random, 10, 20),
    delay: between(random, 0, 10),
  }));
  return (
    <div aria-hidden="true" className="pointer-events-none fixed inset-0 -z-10 overflow-hidden" data-testid="floating-dots">
      {dots.map((d, i) => (
        <div
          key={i}
          className="absolute rounded-full opacity-20"
          style={{
            width: `${d.width}px`,
            height: `${d.height}px`,
            background: `hsl(${d.hue}, 100%, 70%)`,
            top: `${d.top}%`,
            left: `${d.left}%`,
            animation: `home-float ${d.duration}s linear ${d.delay}s infinite`,
          }}
        />
      ))}
    </div>
  );
}
