// Drill texts for levels 1 to 28, five per level, in the order they are typed.
// Key-pair levels open with the two new keys doubled and then alternated, build
// longer groups with the keys learnt before, and end on words once the keys
// allow any. Word levels say every word two times in a row (three for the
// medium and long upper-row words); sentence levels are one lower-case sentence.
// The exercise engine compares each key press with the character at the cursor,
// so these hold only lower-case letters, single spaces and the punctuation a
// level actually trains.
export const drills: readonly (readonly string[])[] = Object.freeze([
  // 1: f j
  [
    'ff ff ff ff jj jj jj jj ff jj ff jj fj fj fj jf jf jf fjf jfj jff jjf jfj',
    'fjf jfj ffj jjf fjjf jffj ffjj jjff fjfj jfjf fff jjj fjf jfj ffjf jjfj',
    'ffjj fjfj jjff jfjf fjjf jffj ffjf jjfj fjff jfjj fffj jjjf fjjj jfff',
    'fjfjf jfjfj ffjjf jjffj fjjff jffjj ffjfj jjfjf fjffj jfjjf fjfjj jfjff',
    'jjj fff jfj fjf ffjjff jjffjj fjfjfj jfjfjf fj jf ffj jjf fjj jff fjfjf',
  ],
  // 2: d k
  [
    'dd dd dd dd kk kk kk kk dd kk dd kk dk dk dk kd kd kd dkd kdk kdd kkd kdk',
    'dk kd ddk kkd dkd kdk dfk kjd fdk jkd dkf kdj ddkk kkdd fdkj jkdf dkfj kdjf',
    'dfd kjk dfk kjd fdf jkj dkf kdj fkd jdk dfjk kjfd ddff kkjj fdkj jkdf',
    'fjdk kdjf dkfj jfkd ffdd jjkk dfdf kjkj fdjk jkfd dkjf kfdj djfk kdfj',
    'dfjkd kjfdk ddjjk kkffd fdkjf jkdfj dkdfj kdkjf djdkf kfkdj fkdjd jdkfk',
  ],
  // 3: s l
  [
    'ss ss ss ss ll ll ll ll ss ll ss ll sl sl sl ls ls ls sls lsl lss lls lsl',
    'sl ls ssl lls sls lsl sdl lks fsl jls slf lsj dsk kld sfjl ljsd slds lsks',
    'sdf lkj sdl lks fsd jlk sjl lfs dsl kls fls jls sfl lsj dls ksl sjd ldk',
    'sdfj lkjf slkd lsdj fssl jlls dksl kdls sjdl lfsk sfjl ljsd skld lkfs',
    'slfjd lskdj sdlkf ldskj fjsld jfsdl kslfd dlsjk sslff lldjj sjlkd lsfdj',
  ],
  // 4: a ;
  [
    'aa aa aa aa ;; ;; ;; ;; aa ;; aa ;; a; a; a; ;a ;a ;a a;a ;a; ;aa ;;a ;a;',
    'a; ;a aa; ;;a a;a ;a; aa;; ;;aa a;a; ;a;a a;; ;aa asa; ;ala ;ada afa; aka;',
    'asdf ;lkj fdsa jkl; a;sl sa;k da;j fa;s ;ads ;als ;afd ;ajk asdf; jkl;',
    'ask dad; a sad lad; all fall; a salad; a flask; a lass; add ads; alas',
    'dad asks a lad; a lass falls; all salads; a flask; alas; add all ads',
  ],
  // 5: g h
  [
    'gg gg gg gg hh hh hh hh gg hh gg hh gh gh gh hg hg hg ghg hgh hgg hhg hgh',
    'gh hg ggh hhg ghg hgh gfg hjh dgh kgh sgl lhs agh hga gash hags ;gh; hg;',
    'fgf jhj gfg hjh gdg hkh sgs lhl aga ;h; fghj jhgf dgkh sghl ahg; hga;',
    'had has gal jag flag glad hall half dash gash flash glass shall hash',
    'a lad had a flag; a lass has a glass; dad shall dash; ha ha; aha; gala',
  ],
  // 6: home row words
  [
    'sad sad has has fad fad ash ash lad lad jag jag lag lag gal gal',
    'add add all all ask ask dad dad gas gas had had hall hall flag flag sag sag aha aha',
    'glad glad half half dash dash lash lash sash sash jags jags lads lads gag gag',
    'fall fall shad shad gaff gaff flak flak hash hash alas alas gala gala fad fad',
    'flask flask glass glass shall shall flash flash salad salad dahl dahl',
  ],
  // 7: longer home row words
  [
    'alfalfa alfalfa flasks flasks salads salads kashas kashas glass glass',
    'salsas salsas kasha kasha slash slash gaffs gaffs galas galas flags flags',
    'sagas sagas falls falls halls halls glads glads hajj hajj lakhs lakhs',
    'dahls dahls shahs shahs galls galls ashfall ashfall skalds skalds',
    'skald skald lakh lakh algal algal galah galah halal halal salal salal',
  ],
  // 8: t y
  [
    'tt tt tt tt yy yy yy yy tt yy tt yy ty ty ty yt yt yt tyt yty ytt yyt yty',
    'ty yt tty yyt tyt yty fty jyt dty kyt sty lyt aty hty gty tyg ytsa tyhj',
    'fty jyt dtk kyd stl lys tag hyt gyt tyfj jydk stly tyas yatd ktyl',
    'that stay days tall yak jay say hat flat stag salty hasty shy sly kayak',
    'a tall lady had a tasty salad that day as a shy yak sat',
  ],
  // 9: r u
  [
    'rr rr rr rr uu uu uu uu rr uu rr uu ru ru ru ur ur ur rur uru urr uur uru',
    'ru ur rru uur rur uru fru jur dru kur sur lur aru hur tru yur urt ruy ruts',
    'fru jur dru kur sru lur aur gru hru tru yur ruft urjy rtuy yurt trug',
    'rust just hurt rush shut dust surf turf yard dark star truly sturdy',
    'at dusk a hardy guard drags a rusty jar as far as a shady yurt',
  ],
  // 10: e i
  [
    'ee ee ee ee ii ii ii ii ee ii ee ii ei ei ei ie ie ie eie iei iee iie iei',
    'ei ie eei iie eie iei fei jie dei kie sei lie rei uie tei yie eir iet eish',
    'fei jie dei kie sei lie aei gie hie tei yie rei uie eit ier eif ied',
    'side tide ride hide slide title easy tired ideal aisle field likely',
    'the tired rider sat still as the huge red sky faded at dusk',
  ],
  // 11: o w
  [
    'oo oo oo oo ww ww ww ww oo ww oo ww ow ow ow wo wo wo owo wow woo wwo wow',
    'ow wo oow wwo owo wow fow jow dow kow sow low row tow yow wor owe owl wiow',
    'owf wjo dow kwo sow low awo gow how tow yow row uow eow iow wok woe',
    'world would slow grow show follow owl tower swore howl who wore',
    'the old owl would slowly follow the yellow road through the woods',
  ],
  // 12: q p
  [
    'qq qq qq qq pp pp pp pp qq pp qq pp qp qp qp pq pq pq qpq pqp pqq ppq pqp',
    'qp pq qqp ppq qpq pqp aqa lpl sqp dpq fqp jpq wqp opq eqp ipq rqp upq tqp',
    'aqa lpl qaq plp sqp lpq dqp kpq fqp jpq qwe poi qwert poiuy qap pqa',
    'quiet quote equip pique quip pepper apple shop paper quest opaque',
    'a quiet poet paddled past the quay to equip his ship for a quest',
  ],
  // 13: short upper row words
  [
    'type type pet pet top top try try your your tree tree quip quip wit wit pup pup',
    'pour pour rope rope wire wire poet poet trip trip out out yet yet peep peep',
    'quit quit pity pity wept wept toy toy two two ripe ripe pier pier tot tot rut rut',
    'tour tour were were prop prop tie tie owe owe riot riot writ writ opt opt',
    'true true pipe pipe wiry wiry trot trot peer peer wore wore yew yew putt putt',
  ],
  // 14: medium upper row words
  [
    'proper proper proper picture picture picture poetry poetry poetry',
    'report report report pretty pretty pretty tower tower tower typist typist typist',
    'quote quote quote power power power rupture rupture rupture trophy trophy trophy',
    'require require require tiptoe tiptoe tiptoe outer outer outer oyster oyster oyster',
    'puppet puppet puppet erupt erupt erupt rewrite rewrite rewrite pewter pewter pewter',
  ],
  // 15: long upper row words
  [
    'property property property priority priority priority territory territory territory',
    'tripwire tripwire tripwire puppetry puppetry puppetry prettier prettier prettier',
    'operetta operetta operetta reporter reporter reporter prototype prototype prototype',
    'quipster quipster quipster tortoise tortoise tortoise etiquette etiquette etiquette',
    'pipework pipework pipework portrait portrait portrait potpourri potpourri potpourri',
  ],
  // 16: simple words over the home and upper rows
  [
    'hat hat sit sit dog dog fly fly jar jar key key lid lid ship ship sky sky hot hot',
    'road road fish fish lake lake gold gold wish wish kite kite hope hope dew dew',
    'house house shirt shirt grass grass water water quilt quilt leaf leaf',
    'sugar sugar dusty dusty happy happy jolly jolly store store yolk yolk',
    'sweet sweet fresh fresh daily daily yard yard spoke spoke tulip tulip',
  ],
  // 17: longer words over the home and upper rows
  [
    'delightful delightful household household thoughtful thoughtful keepsake keepsake',
    'lighthouse lighthouse graduate graduate hospitality hospitality waterfall waterfall',
    'fireworks fireworks quarterly quarterly spotlight spotlight sweetheart sweetheart',
    'headquarters headquarters wildflower wildflower yesterday yesterday outside outside',
    'spreadsheet spreadsheet daylight daylight earthquake earthquake shipyard shipyard',
  ],
  // 18: sentences from the home and upper rows
  [
    'the youth sat quietly as the old sailor told stories of great ships',
    'we stayed outside all day as the dog dug a deep hole at the gate',
    'her sister wrote a sweet letter to their father while he was far away',
    'a gray squirrel hid its food just outside the old shed',
    'with steady effort she types a little faster day after day',
  ],
  // 19: z x
  [
    'zz zz zz zz xx xx xx xx zz xx zz xx zx zx zx xz xz xz zxz xzx xzz xxz xzx',
    'zx xz zzx xxz zxz xzx azx sxz dzx kxz lzx ozx ezx izx uzx rxz wzx pxz qzx',
    'aza sxs zaq xsw zqa xws azsx zxsa qazx wsxz zxaq xzsw saz axz',
    'zeal fox axe lazy zip sixty wax zest extra fizz hazy exit zoo tax',
    'the lazy fox dozed as six zesty pixies fixed the old wax seal',
  ],
  // 20: c v
  [
    'cc cc cc cc vv vv vv vv cc vv cc vv cv cv cv vc vc vc cvc vcv vcc vvc vcv',
    'cv vc ccv vvc cvc vcv acv scv dcv fcv gcv hcv jcv ecv icv ocv zcv xcv rcv',
    'dcd fvf cdc vfv dec frv ced vfr cdv vfc dcfv vcdf xcv zxcv cvxz',
    'cave voice civic clever vivid cover curve active carve cactus',
    'a curious cat crept over the velvet cover of the old sofa',
  ],
  // 21: b n
  [
    'bb bb bb bb nn nn nn nn bb nn bb nn bn bn bn nb nb nb bnb nbn nbb nnb nbn',
    'bn nb bbn nnb bnb nbn abn ebn ibn obn ubn cbn vbn zbn xbn fbn jbn gbn hbn',
    'fbf jnj bfb njn vbn bnv gbh hnj fgbn jhnb bvn nbv cbn nbc',
    'bring brown bench nibble banner bunny noble begin bend bonus',
    'a brown bunny nibbled on fresh bread behind the big red barn',
  ],
  // 22: m and comma
  [
    'mm mm mm mm ,, ,, ,, ,, mm ,, mm ,, m, m, m, ,m ,m ,m m,m ,m, ,mm ,,m ,m,',
    'm, ,m mm, ,,m m,m ,m, am, em, im, om, um, nm, bm, vm, cm, jm, km, lm, m,n',
    'jmj k,k mjm ,k, jm, km, nm, m,j mjn ,km mnj jk, m,n n,m',
    'mom, mud, man, mat, mind, more, mix, mock, lemon, summer, memo',
    'i met my mom, my aunt, and many small, smiling children',
  ],
  // 23: period and slash
  [
    '.. .. .. .. // // // // .. // .. // ./ ./ ./ /. /. /. ./. /./ /.. //. /./',
    './ /. ../ //. ./. /./ a./ e./ i./ o./ m./ ,./ n./ b./ x./ z./ l./ k./ /.,',
    'l.l ./. l/l ./l l/. .l/ ,./ m,. /., .,/ l./ /.l ,.l m./',
    'yes/no. either/or. and/or. his/her. on/off. up/down. in/out.',
    'type a dot. type a slash. then try and/or, yes/no and so on.',
  ],
  // 24: short words with bottom row letters
  [
    'box box zip zip cab cab van van mix mix job job ban ban fox fox mud mud tax tax',
    'can can zoo zoo vex vex bin bin cow cow man man ice ice web web fuzz fuzz',
    'mob mob nix nix cub cub zone zone oven oven calm calm rub rub arc arc',
    'bank bank mice mice lamb lamb jazz jazz next next cozy cozy cave cave hum hum',
    'buzz buzz vine vine crab crab numb numb exam exam coin coin brim brim',
  ],
  // 25: medium words with bottom row letters
  [
    'basket basket zebra zebra canvas canvas bronze bronze magnet magnet novel novel',
    'machine machine cabin cabin vivid vivid number number blaze blaze comet comet',
    'mixture mixture climb climb venom venom dozen dozen canyon canyon',
    'balance balance oxygen oxygen cinema cinema zombie zombie fabric fabric',
    'button button invoice invoice maximum maximum blank blank vixen vixen',
  ],
  // 26: long words with bottom row letters
  [
    'community community complexity complexity maximize maximize notebook notebook',
    'combination combination vocabulary vocabulary zookeeper zookeeper campaign campaign',
    'benchmark benchmark excavation excavation convenience convenience mountain mountain',
    'membership membership anonymous anonymous ambulance ambulance background background',
    'checkbox checkbox embezzle embezzle xylophone xylophone nevertheless nevertheless',
  ],
  // 27: simple sentences over the whole keyboard
  [
    'the quick brown fox jumps over the lazy dog with amazing grace',
    'a bright moon climbed above the quiet village as the wind grew cold',
    'jack quietly packed five dozen boxes of wax before the market opened',
    'my friend baked a warm loaf of bread and shared it with the whole class',
    'every morning the zookeeper feeds the hungry lions and the playful monkeys',
  ],
  // 28: longer sentences with commas and hyphens
  [
    'advanced programming concepts include object-oriented design, algorithm optimization, memory management, and concurrent processing',
    'a well-designed keyboard layout, steady practice, and good posture help every typist build speed, accuracy, and long-term confidence',
    'the open-source project welcomed new contributors, reviewed their changes carefully, and shipped a faster, sturdier release each month',
    'scientists studied the deep-sea vents, measured the water temperature, collected rare samples, and then mapped a once-hidden ecosystem',
    'modern browsers parse markup, apply style sheets, run client-side scripts, and draw interactive, high-resolution pages in milliseconds',
  ],
]);
