import { AnimatePresence, motion, useIsPresent } from 'motion/react';
import { ChevronDown, Menu, X } from 'lucide-react';
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { Link, useLocation } from 'react-router';
import { settings } from '../settings';
import { MobileNavItem } from './MobileNavItem';
import { NavItem } from './NavItem';
import { NAV_ENTRIES, SOCIAL_ENTRIES, isActive } from './navigation';
import { SocialLink } from './SocialLink';
import { useFocusTrap } from '../useFocusTrap';

const spring24 = { type: 'spring', stiffness: 300, damping: 24 } as const;
const spring30 = { type: 'spring', stiffness: 300, damping: 30 } as const;

function Logo() {
  return (
    // A press animation would make the wrapper a Tab stop of its own; the link inside is the one.
    <motion.div tabIndex={-1} whileHover={{ scale: 1.05 }} whileTap={{ scale: 0.95 }} transition={{ type: 'spring', stiffness: 400, damping: 10 }}>
      {/* The name starts with the words shown, so a speech user who says them reaches the link. */}
      <Link to="/" className="group flex items-center gap-2" aria-label="Clavora by zerin, home">
        <span className="relative block w-10 shrink-0">
          <span className="absolute inset-0 rounded-xl bg-linear-to-br from-indigo-600 to-purple-600 opacity-50 blur transition-opacity duration-300 group-hover:opacity-70" />
          <img src="/logo512.png" alt="Clavora Logo" className="relative w-10" />
        </span>
        <span className="flex flex-col">
          <span className="animate-logo-gradient font-big-shoulders-stencil bg-linear-to-r from-indigo-400 to-purple-400 bg-clip-text text-2xl leading-tight font-bold text-transparent">
            Clavora
          </span>{' '}
          <span className="-mt-2 self-end font-tektur text-xs text-gray-400">by zerin</span>
        </span>
      </Link>
    </motion.div>
  );
}

function SiteButton({ wide }: { wide: boolean }) {
  const look =
    'rounded-lg bg-linear-to-r from-indigo-600 to-purple-600 font-medium text-white transition-all duration-300 hover:from-indigo-500 hover:to-purple-500';
  if (!wide) {
    return (
      <a href={settings.siteUrl} target="_blank" rel="noopener noreferrer" className={`block w-full py-2.5 text-center ${look}`}>
        ZERIN
      </a>
    );
  }
  return (
    <motion.a
      href={settings.siteUrl}
      target="_blank"
      rel="noopener noreferrer"
      whileHover={{ scale: 1.05 }}
      whileTap={{ scale: 0.95 }}
      className={`ml-6 px-4 py-2 shadow-lg shadow-indigo-600/20 hover:shadow-indigo-600/40 ${look}`}
    >
      ZERIN
    </motion.a>
  );
}

/**
 * The narrow-window drawer. For the keyboard it holds the focus with its toggle button until it
 * closes; Escape closes it and the focus goes back to the toggle.
 */
function MenuDrawer({ pathname, toggle, onClose }: { pathname: string; toggle: RefObject<HTMLElement | null>; onClose: () => void }) {
  const drawer = useRef<HTMLElement>(null);
  const { close } = useFocusTrap([toggle, drawer], onClose, { present: useIsPresent() });
  return (
    <motion.div
      className="fixed inset-0 z-40 md:hidden"
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
    >
      <div data-testid="menu-backdrop" className="absolute inset-0 bg-black/60 backdrop-blur-sm" onClick={close} />
      <motion.aside
        ref={drawer}
        id="menu-drawer"
        data-testid="menu-drawer"
        aria-label="Menu"
        initial={{ x: '100%', opacity: 0 }}
        animate={{ x: 0, opacity: 1 }}
        exit={{ x: '100%', opacity: 0 }}
        transition={spring30}
        className="absolute top-16 right-0 bottom-0 w-full max-w-sm overflow-y-auto bg-gray-900 p-4 font-prompt shadow-lg"
      >
        <motion.div initial="hidden" animate="shown" transition={{ delayChildren: 0.1, staggerChildren: 0.07 }}>
          {NAV_ENTRIES.map((e) => (
            <motion.div key={e.to} className="mb-1" variants={{ hidden: { opacity: 0, x: -10 }, shown: { opacity: 1, x: 0 } }} transition={spring24}>
              <MobileNavItem to={e.to} icon={e.icon} label={e.label} active={isActive(e.to, pathname)} />
            </motion.div>
          ))}
          <motion.div variants={{ hidden: { opacity: 0, x: -10 }, shown: { opacity: 1, x: 0 } }} transition={spring24}>
            <p className="mt-6 mb-2 px-3 text-xs font-semibold tracking-wider text-gray-400 uppercase">Social</p>
            <div className="flex flex-col gap-1">
              {SOCIAL_ENTRIES.map((s) => (
                <MobileNavItem
                  key={s.service}
                  to={s.href}
                  icon={s.icon}
                  label={settings.accountName}
                  ariaLabel={`${settings.accountName} on ${s.service}`}
                  external
                />
              ))}
            </div>
          </motion.div>
          <motion.div
            className="mt-8 border-t border-gray-800 pt-4"
            variants={{ hidden: { opacity: 0, x: -10 }, shown: { opacity: 1, x: 0 } }}
            transition={spring24}
          >
            <SiteButton wide={false} />
            <p className="mt-5 text-center text-xs text-[#79818f]">
              &copy; {new Date().getFullYear()} Clavora. All rights reserved.
            </p>
          </motion.div>
        </motion.div>
      </motion.aside>
    </motion.div>
  );
}

/** The bar at the top of every screen. */
export function AppHeader() {
  const location = useLocation();
  const [isScrolled, setIsScrolled] = useState(false);
  const [isMobileMenuOpen, setIsMobileMenuOpen] = useState(false);
  const [isSocialMenuOpen, setIsSocialMenuOpen] = useState(false);
  const menuButton = useRef<HTMLButtonElement>(null);
  const closeMenu = useCallback(() => setIsMobileMenuOpen(false), []);

  useEffect(() => {
    const onScroll = () => setIsScrolled(window.scrollY > 10);
    window.addEventListener('scroll', onScroll, { passive: true });
    return () => window.removeEventListener('scroll', onScroll);
  }, []);

  // Every navigation closes the drawer, even one to the path already shown (a new location key).
  useEffect(() => {
    setIsMobileMenuOpen(false);
  }, [location.key]);

  useEffect(() => {
    document.body.style.overflow = isMobileMenuOpen ? 'hidden' : '';
    return () => {
      document.body.style.overflow = '';
    };
  }, [isMobileMenuOpen]);

  const bar = isScrolled ? 'bg-gray-900/90 border-gray-800/50 shadow-lg shadow-black/10' : 'bg-gray-900/70 border-gray-800/30';

  return (
    <header data-scrolled={isScrolled} className={`sticky top-0 z-50 border-b transition-all duration-300 ${bar}`}>
      <div className="container mx-auto flex items-center justify-between px-4 py-3 md:px-6">
        <Logo />

        <nav className="hidden items-center font-prompt md:flex" aria-label="Main">
          <div className="flex items-center gap-1 lg:gap-2">
            {NAV_ENTRIES.map((e, i) => (
              <NavItem key={e.to} to={e.to} label={e.label} active={isActive(e.to, location.pathname)} index={i} />
            ))}
            <motion.div
              className="relative"
              initial={{ opacity: 0, y: -10 }}
              animate={{ opacity: 1, y: 0 }}
              transition={{ ...spring24, delay: 0.2 }}
            >
              <button
                type="button"
                aria-expanded={isSocialMenuOpen}
                aria-controls={isSocialMenuOpen ? 'social-menu' : undefined}
                onClick={() => setIsSocialMenuOpen((open) => !open)}
                className={`flex items-center gap-1.5 rounded-lg px-3 py-2 text-gray-300 transition-colors hover:text-white ${
                  isSocialMenuOpen ? 'bg-gray-800' : 'hover:bg-gray-800/50'
                }`}
              >
                Social
                <motion.span animate={{ rotate: isSocialMenuOpen ? 180 : 0 }} transition={{ duration: 0.2 }} className="flex">
                  <ChevronDown className="h-4 w-4" />
                </motion.span>
              </button>
              <AnimatePresence>
                {isSocialMenuOpen && (
                  <motion.div
                    id="social-menu"
                    data-testid="social-menu"
                    initial={{ opacity: 0, y: -5, scale: 0.95 }}
                    animate={{ opacity: 1, y: 0, scale: 1, transition: { type: 'spring', stiffness: 400, damping: 25 } }}
                    exit={{ opacity: 0, y: -5, scale: 0.95, transition: { duration: 0.2 } }}
                    className="absolute right-0 z-50 mt-2 w-56 rounded-xl border border-gray-800 bg-gray-900/90 p-2 shadow-lg shadow-black/20 backdrop-blur-xl"
                  >
                    <motion.div initial="hidden" animate="shown" transition={{ staggerChildren: 0.05 }}>
                      {SOCIAL_ENTRIES.map((s) => (
                        <SocialLink key={s.service} icon={s.icon} label={settings.accountName} service={s.service} href={s.href} />
                      ))}
                    </motion.div>
                  </motion.div>
                )}
              </AnimatePresence>
            </motion.div>
          </div>
          <SiteButton wide />
        </nav>

        <motion.button
          type="button"
          aria-label={isMobileMenuOpen ? 'Close menu' : 'Open menu'}
          aria-expanded={isMobileMenuOpen}
          ref={menuButton}
          aria-controls={isMobileMenuOpen ? 'menu-drawer' : undefined}
          data-testid="menu-button"
          whileHover={{ scale: 1.1 }}
          whileTap={{ scale: 0.9 }}
          onClick={() => setIsMobileMenuOpen((open) => !open)}
          className="relative z-50 rounded-lg p-2 text-gray-300 transition-colors hover:bg-gray-800/50 hover:text-white md:hidden"
        >
          {isMobileMenuOpen ? <X className="h-6 w-6" /> : <Menu className="h-6 w-6" />}
        </motion.button>
      </div>

      <AnimatePresence>
        {isMobileMenuOpen && <MenuDrawer key="drawer-layer" pathname={location.pathname} toggle={menuButton} onClose={closeMenu} />}
      </AnimatePresence>
    </header>
  );
}
