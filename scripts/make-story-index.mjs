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
      'Will Scarlet in his silken finery, and draw a bow in the famous archery match where a golden arrow ' +
      'is the prize. Eight chapters of quarterstaff duels, clever disguises and merry feasts beneath the ' +
      'oaks, told with the high spirits of the old ballads.',
    false,
  ],
  [
    'The Tiger King',
    'the_tiger_king.webp',
    5,
    'A proud young ruler of a small hill kingdom is told by the court astrologer that his fate is bound ' +
      'to the striped lords of the forest, and he sets out to prove the stars wrong. What begins as a ' +
      'royal hunt becomes a journey through bamboo thickets, river gorges and village squares, where the ' +
      'king learns that a crown weighs more than a rifle and that the jungle keeps its own accounts. A ' +
      'Clavora original in five chapters, full of courtly schemes, jungle nights and a lesson in humility ' +
      'that no tutor in the palace could teach.',
    false,
  ],
  [
    'The Third Level',
    'the_third_level.jpg',
    1,
    'Every evening a tired office clerk hurries through the great hall of a city railway terminal, ' +
      'through the same tunnels and past the same clocks. One night, taking a wrong turn, he walks down ' +
      'a staircase that should not be there and steps onto a platform lit by gas lamps, where the ' +
      'newspapers, the coins and the timetables all belong to another age. A Clavora original in a ' +
      'single long chapter about nostalgia, hidden doors and the quiet wish to step out of a hurried ' +
      'life, if only for the length of one train ride.',
    false,
  ],
  [
    'Gemma',
    'gemma.webp',
    20,
    'Gemma is eleven, stubborn and sure that the odd green stone she found in her grandmother\'s garden ' +
      'is more than a pebble. She is right. When the stone begins to glow at night and the garden gate ' +
      'opens onto paths that were never there before, Gemma must decide how brave she really is. A ' +
      'Clavora original in twenty chapters of friendship, small magic and big choices, with a heroine who ' +
      'asks too many questions and a mystery that rewards every one of them.',
    false,
  ],
  [
    'Solar Snooks',
    'solar_snooks.webp',
    28,
    'Snooks is a small, nosy and thoroughly curious maintenance robot aboard a solar research station ' +
      'circling the Sun, where nothing is supposed to go wrong. Then the panels begin to flicker, the ' +
      'station crew go quiet, and Snooks sets off on a grand tour of the solar system to find out why, ' +
      'from the scorched rocks of Mercury to the icy moons beyond Saturn. A Clavora original in ' +
      'twenty-eight bite-sized chapters, packed with planets, puzzles, new friends and the true stuff of ' +
      'space, ideal for long typing sessions among the stars.',
    true,
  ],
  [
    'Guardians of Lore',
    'the_guardians_of_lore.jpg',
    25,
    'Deep under an ancient city lies a library that appears on no map, where every book holds a story ' +
      'that once was true. Its keepers, a secret order called the Guardians of Lore, have protected it ' +
      'for a thousand years, and now a shadow is creeping through the shelves, erasing tales one page at ' +
      'a time. A young apprentice with a borrowed lantern and a knack for riddles must gather unlikely ' +
      'allies before the last story is forgotten. A Clavora original epic in twenty-five chapters of ' +
      'quests, puzzles and hard-won courage.',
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
