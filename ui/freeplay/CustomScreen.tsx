import { useCallback, useEffect, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { BookMarked } from 'lucide-react';
import { addText, deleteText, MAX_CUSTOM_TEXTS, renameText, type CustomTexts } from '../practice/logic/customTexts';
import { customTextsStore } from './customTextsStore';
import { AddTextForm, type NewText } from './custom/AddTextForm';
import { TextList } from './custom/TextList';
import { CustomRun } from './custom/CustomRun';

const FULL = `You keep ${MAX_CUSTOM_TEXTS} texts, the most there is room for: delete one to add another.`;

/** Your own texts: add, keep, rename and delete them, and type one run by run ("?text=<id>"). */
export function CustomScreen() {
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const openId = params.get('text');
  const [texts, setTexts] = useState<CustomTexts>(() => customTextsStore.read());
  // The list is read afresh whenever the screen moves between the list and a text, before that
  // render is drawn, so a text opens where its last run left it.
  const [readFor, setReadFor] = useState(openId);
  if (readFor !== openId) {
    setReadFor(openId);
    setTexts(customTextsStore.read());
  }

  // A damaged stored list is kept aside, and said, as the screen opens.
  useEffect(() => {
    customTextsStore.keepUnreadableAside();
  }, []);

  const change = useCallback((f: (v: CustomTexts) => CustomTexts) => {
    const next = customTextsStore.update(f);
    if (next !== null) setTexts(next);
    return next;
  }, []);

  const add = useCallback(
    (t: NewText): string | null => {
      let id: string | null = null;
      let refused: string | null = null;
      const saved = change((v) => {
        const out = addText(v, { name: t.name, text: t.text, options: t.options, added: new Date().toISOString() });
        if (!out.ok) {
          refused = out.problem;
          return v;
        }
        id = out.id;
        return out.value;
      });
      if (refused !== null) return refused;
      if (saved === null || id === null) return 'The text could not be saved (see the notice above).';
      navigate(`/custom?text=${encodeURIComponent(id)}`);
      return null;
    },
    [change, navigate],
  );

  const open = openId === null ? null : texts.texts.find((t) => t.id === openId) ?? null;
  return (
    <div data-screen="CustomScreen" className="py-8">
      {open ? (
        <CustomRun key={open.id} text={open} />
      ) : (
        <>
          <header className="mb-8">
            <h1 className="flex items-center gap-3 font-tektur text-3xl font-bold text-white">
              <BookMarked className="h-7 w-7 text-indigo-400" aria-hidden />
              Your texts
            </h1>
            <p className="text-gray-300">Type anything you like: an article, your notes, a chapter of a book. Kept on this computer only.</p>
            {openId !== null && (
              <p role="status" className="mt-2 text-amber-200">
                That text is no longer kept here.
              </p>
            )}
          </header>
          <AddTextForm onAdd={add} full={texts.texts.length >= MAX_CUSTOM_TEXTS ? FULL : null} />
          <TextList texts={texts.texts} actions={{ rename: (id, name) => change((v) => renameText(v, id, name)), remove: (id) => change((v) => deleteText(v, id)) }} />
        </>
      )}
    </div>
  );
}
