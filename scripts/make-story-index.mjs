#!/usr/bin/env node
// Writes ui/public/storyfiles/story.json, the index of the story library.
// The screens derive each story's slug and key from `name`, so `jsonPath` is
// computed from it here rather than typed by hand. The delivered index uses
// CRLF line ends, and a few entries carry `description` last; readers go by
// field name, so both are kept to make sure nothing depends on layout.
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const out = fileURLToPath(new URL('../ui/public/storyfiles/story.json', import.meta.url));

const slug = (name) => name.toLowerCase().replace(/\s+/g, '-');

// [name, image (below storyfiles/images/), chapters, description, descriptionLast]
const stories = [
  [
    'Alice in Wonderland by Lewis Carroll',
    'alice-in-wonderland-by-lewis-carroll.webp',
    5,
    'On a drowsy summer afternoon a curious girl sees a white rabbit in a waistcoat hurry past, ' +
      'muttering about being late, and follows him straight down a rabbit hole. At the bottom waits a ' +
      'world where one sip from a bottle shrinks you to the size of a thimble, a cat can vanish and ' +
      'leave its grin behind, and a tea party never ends because time has stopped at six o\'clock. ' +
      'Type your way through five chapters of riddles, races and royal tempers as Alice keeps her wits ' +
      'in a land that has lost its own, all the way to the trial of the stolen tarts.',
    false,
  ],
  [
    'Beauty and the Beast',
    'beautyandthebeast.jpg',
    10,
    'When a ruined merchant plucks a single rose from the garden of a silent palace, its monstrous ' +
      'master demands his life in return. His youngest daughter, Beauty, offers herself in his place and ' +
      'rides away expecting to be devoured. Instead she finds rooms that light themselves, a magic mirror ' +
      'that shows her distant family, and a lonely creature whose gentle heart hides behind a frightening ' +
      'face. Over ten chapters this timeless fairy tale asks what true beauty looks like, as Beauty weighs ' +
      'the pull of home against a promise she must keep before it is too late.',
    false,
  ],
  [
    'A Christmas Carol by Charles Dickens',
    'a-christmas-carol-by-charles-dickens.jpg',
    8,
    'Ebenezer Scrooge counts his coins in a freezing office and answers every Christmas greeting with ' +
      'a snarl. Then, on Christmas Eve, the chained ghost of his old partner Jacob Marley rattles into his ' +
      'rooms with a warning, and three spirits follow: one to show him the boy he used to be, one to show ' +
      'him the feasts and hardships of the present, and one to lead him to a lonely grave that waits for a ' +
      'man who never changed. Eight chapters carry you through foggy London streets, the Cratchit family\'s ' +
      'crowded table and a bright morning full of second chances.',
    false,
  ],
  [
    'The Legend of Sleepy Hollow by Washington Irving',
    'the-legend-of-sleepy-hollow-by-washington-irving.jpg',
    8,
    'In a drowsy Dutch valley beside the Hudson, where folk swear the very air is bewitched, the lanky ' +
      'schoolmaster Ichabod Crane sets his heart on the lovely Katrina Van Tassel and on her father\'s ' +
      'overflowing farm. His rival, the boisterous Brom Bones, has other ideas. After an autumn party ' +
      'crowded with ghost stories, Ichabod rides home alone through the dark woods, and a headless ' +
      'horseman rises to chase him toward the old church bridge. Eight atmospheric chapters of harvest ' +
      'feasts, rivalry and midnight terror, best typed with a lantern close at hand.',
    true,
  ],
  [
    'The Merry Adventures of Robin Hood',
    'the-merry-adventures-of-robin-hood.jpg',
    8,
    'Outlawed for a deed done in anger, young Robin gathers a band of bold yeomen in the green shade of ' +
      'Sherwood Forest, where they lighten the purses of the greedy, feed the poor and laugh at the proud ' +
      'Sheriff of Nottingham. Meet Little John on a narrow log bridge, Friar Tuck at a river crossing and ' +
      'Robin\'s dashing cousin Will Scarlet, and draw a bow in the famous archery match where a golden arrow ' +
      'is the prize. Eight chapters of quarterstaff duels, clever disguises and merry feasts beneath the ' +
      'oaks, told with the high spirits of the old ballads.',
    false,
  ],
  [
    'The Tiger King',
    'the_tiger_king.webp',
    5,
    'For twenty years Ember has ruled the Greenwood from the top of Thunder Rock, and one roar from him ' +
      'has been enough to settle any quarrel. Then, on a misty morning, the great tiger opens his jaws and ' +
      'nothing comes out but a dry little cough. The rains are late, the river is shrinking to a single ' +
      'muddy pool, and a bold young tiger is eyeing the throne. With a nosy mongoose named Pip, the only ' +
      'one who knows his secret, and the wise old matriarch of the elephants, Ember follows the dry ' +
      'riverbed upstream to learn what has stolen the water. A Clavora original in five chapters: a ' +
      'forest fable about listening, courage and what makes a real king.',
    false,
  ],
  [
    'The Third Level',
    'the_third_level.jpg',
    1,
    'Everybody in Wexley knows the old library on Harrow Street has two floors: the busy hall downstairs ' +
      'and the creaking gallery above. Nell Ashby, eleven years old and there every afternoon while her ' +
      'aunt sorts the returned books, believes it too, until one wet Tuesday a heavy green atlas slides ' +
      'aside and shows her a narrow iron stair that leads up to a floor nobody has ever seen. Waiting at ' +
      'the top are shelves of stories that were never finished and a keeper who seems to have expected ' +
      'her. A Clavora original told in one long chapter, about lost words, family secrets and finding ' +
      'the nerve to write an ending of your own.',
    false,
  ],
  [
    'Gemma',
    'gemma.webp',
    20,
    'In the fishing town of Bellmoor, the old clockmaker Tobias Finch puts the last screw into his final ' +
      'invention: a little brass robot whose heart is a glowing green stone. Gemma wants to know about ' +
      'everything, from puddles to staircases to the workshop cat who cannot stand her. But when the great ' +
      'clock on Bellmoor Tower stops just as the autumn fog rolls in, the boats lose the bell that guides ' +
      'them home, and Gemma sets off alone to find a new heart-stone in the distant Glimmer Caves. A ' +
      'Clavora original in twenty chapters, with a magpie-minded crow, a travelling tinker, a greedy ' +
      'showman, a lost shepherd girl and a small robot learning what a bright heart is for.',
    false,
  ],
  [
    'Solar Snooks',
    'solar_snooks.webp',
    28,
    'Snooks is a small orange robot, no bigger than a teapot, who was built to sort socks on a windswept ' +
      'hill farm and would much rather watch the stars. One night the crackly kitchen radio plays a faint ' +
      'lullaby, and Granny Mabel knows it at once: it comes from Lark, the little space probe she helped to ' +
      'build long ago. So Snooks turns an old copper boiler into a rattling, whistling rocket called ' +
      'Kettle and sets out across the solar system to bring Lark home before Granny turns ninety. A ' +
      'Clavora original in twenty-eight short chapters, packed with real planets, quarrelling moons, a ' +
      'grumpy asteroid, a proud little Pluto and plenty of heart.',
    true,
  ],
  [
    'Guardians of Lore',
    'the_guardians_of_lore.jpg',
    25,
    'In the town of Quillhaven every bridge, bell and old oak has its story stored in the Great Library ' +
      'of Lore, and whatever the town forgets begins to fade. Now a grey silence called the Hush is eating ' +
      'those stories, and twelve-year-old Wren Ashby, who mixes ink for a living, finds that she alone can ' +
      'hear the books humming. With Tobin the baker\'s boy, who never forgets a tale, and Folio, a fox ' +
      'folded from a forgotten page, she goes in search of the four lost quills of the Guardians. A ' +
      'Clavora original adventure in twenty-five chapters of riddles, dragons, stone owls and the power ' +
      'of remembering.',
    false,
  ],
  [
    'The Tale of Peter Rabbit by Beatrix Potter',
    'the-tale-of-peter-rabbit-by-beatrix-potter.jpg',
    8,
    'Four little rabbits live beneath the roots of a great fir tree, and their mother has one firm rule: ' +
      'never go into Mr. McGregor\'s garden. Flopsy, Mopsy and Cotton-tail behave beautifully, but Peter ' +
      'squeezes under the gate at once and feasts on lettuces and radishes until he meets the farmer ' +
      'himself. A breathless chase among the cabbages, a lost blue jacket, a watering can hideout and a ' +
      'long way home follow in eight short chapters that end with camomile tea and a lesson learned. A ' +
      'gentle, lively tale for typists of every age.',
    false,
  ],
  [
    'Peter Pan by James Barrie',
    'peter-pan-by-james-barrie.jpg',
    9,
    'One night a boy who refuses to grow up flies in through the nursery window of the Darling family, ' +
      'searching for the shadow he has lost. Before long Wendy, John and Michael are soaring past the ' +
      'second star to the right and on till morning, bound for Neverland, an island of mermaids, fairies, ' +
      'Lost Boys and pirates. There Captain Hook, forever fleeing a crocodile that swallowed a clock, ' +
      'plots his revenge on Peter. Nine chapters of flight, battles and bedtime stories ask what it costs ' +
      'to stay young forever and what it means to go home.',
    false,
  ],
  [
    'The Phantom of the Opera',
    'the-phantom-of-the-opera.jpg',
    8,
    'Beneath the glittering Paris Opera House, past the cellars and across a black underground lake, ' +
      'lives a masked genius whom the dancers call the Opera Ghost. He writes to the managers, demands a ' +
      'box of his own and secretly teaches a young chorus singer, Christine Daae, to sing like an angel. ' +
      'When her childhood friend Raoul returns to win her heart, the Phantom\'s devotion turns dangerous: ' +
      'a chandelier falls, a star vanishes from the stage, and a masked ball hides more than faces. Eight ' +
      'chapters of music, mystery and heartbreak.',
    true,
  ],
  [
    'The Wind in the Willows by Kenneth Grahame',
    'the-wind-in-the-willows-by-kenneth-grahame.jpg',
    10,
    'One spring morning the Mole throws down his brush, abandons his spring cleaning and tumbles out ' +
      'into the sunshine, where he meets the Water Rat and discovers the joys of messing about on the ' +
      'river. Soon he is lost in the snowy Wild Wood, warmed by the gruff kindness of Badger, and swept up ' +
      'in the mad schemes of Toad of Toad Hall, whose passion for motor cars lands him in a dungeon. Ten ' +
      'chapters of friendship, picnics, daring escapes and a grand battle to win Toad Hall back from the ' +
      'weasels, set along a riverbank where every season feels like home.',
    false,
  ],
  [
    'Winnie The Pooh by Alan Alexander Milne',
    'winnie-the-pooh-by-alan-alexander-milne.jpg',
    10,
    'In the Hundred Acre Wood lives a Bear of Very Little Brain with a very large fondness for honey. ' +
      'Together with Christopher Robin, anxious little Piglet, gloomy Eeyore, wise-ish Owl, busy Rabbit ' +
      'and the newcomers Kanga and Roo, Pooh floats up to a bees\' nest under a balloon, gets stuck in a ' +
      'doorway after too large a lunch, tracks a mysterious creature round and round a spinney and sets ' +
      'off on an expedition to find the North Pole. Ten cosy chapters of small adventures and big ' +
      'friendships, perfect for warm, steady typing.',
    false,
  ],
];

const entries = stories.map(([name, image, chapters, description, descriptionLast]) => {
  const common = {
    name,
    image: `storyfiles/images/${image}`,
    takenFrom: 'Ai Generated',
  };
  const tail = { jsonPath: `storyfiles/${slug(name)}.json`, chapters };
  return descriptionLast
    ? { ...common, ...tail, description }
    : { ...common, description, ...tail };
});

for (const { name, description } of entries) {
  if (description.length < 346 || description.length > 914) {
    throw new Error(`${name}: description has ${description.length} characters`);
  }
}

writeFileSync(out, JSON.stringify(entries, null, 2).replace(/\n/g, '\r\n') + '\r\n');
console.log(`wrote ${out}`);
