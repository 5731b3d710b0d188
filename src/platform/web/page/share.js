// Sharing a reading itself: its numbers and titles as text, and a card of them drawn as a
// PNG to post. The name and the birth date go into either only when the person ticks the
// box for them; the link carries both, so it goes with them. Both go to the system's share
// sheet where the browser has one, and are copied or downloaded elsewhere. This file stands
// alone: it reads the readings from the page as the page shows them.

export const FILE_ONLY = 'このページはファイルとして開かれているので、リンクはこの端末でしか開けません。結果のテキストだけを共有します。';

// The lines that tell a reading's outcome without the page: each number with its title,
// and with the birth date and the name when personal is true.
export function resultText(record, personal = false) {
  const lines = ['vessarin 数秘術占い'];
  if (record.birth) {
    const b = record.birth;
    lines.push(`誕生数 ${b.number}「${b.title}」${personal ? `（${b.year} 年 ${b.month} 月 ${b.day} 日生まれ）` : ''}`);
  }
  if (record.name) {
    const full = [record.name.surname, record.name.given_name].filter(Boolean).join(' ');
    lines.push(`姓名数 ${record.name.number}${personal ? `（${full === '' ? '名前なし' : `${full} さん`}）` : ''}`);
  }
  if (record.day) {
    const d = record.day;
    lines.push(`日霊数 ${d.number}（${personal ? `${d.birth_day} 日生まれの人の ` : ''}${d.target_day} 日）`);
  }
  return lines.join('\n');
}

// The card: 4:5, the shape a timeline shows whole, at a phone screen's full width.
const CARD = { width: 1080, height: 1350 };
const MARGIN = 72;
const PADDING = 40;
const GAP = 28;
// Nothing on the card is set smaller than this, where a phone shows it a third of its size.
const SMALLEST = 32;
const NAME_SIZE = 60;

// Characters that never begin a line in Japanese, and those after which a line may end
// before any word: punctuation, the middle dot between list items, and spaces.
const NO_START = /[、。，．・ー〜ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ」』）〕］｝〉》！？：；,.)\]!?]/u;
const AFTER_PUNCTUATION = /[、。，．・」』）〕］｝〉》！？\s]/u;
const HIRAGANA = /\p{Script=Hiragana}/u;

// The text in phrases, which a line may end between: Intl.Segmenter gives the words, and a
// phrase runs on to the end of the kana that follow its word (の, を, する...), so that a
// line ends where a reader pauses. Without a segmenter every character is a word.
function phrases(text) {
  const words = typeof Intl.Segmenter === 'function'
    ? [...new Intl.Segmenter('ja', { granularity: 'word' }).segment(text)].map((s) => s.segment)
    : [...text];
  const made = [];
  for (const word of words) {
    const before = made.at(-1)?.at(-1);
    if (before !== undefined && (NO_START.test(word[0]) || !(AFTER_PUNCTUATION.test(before) || (HIRAGANA.test(before) && !HIRAGANA.test(word[0]))))) {
      made[made.length - 1] += word;
    } else {
      made.push(word);
    }
  }
  return made;
}

// Breaks a text into lines no wider than width, between phrases: a phrase that does not
// fit goes to the next line, and is broken by character only where it is wider than a
// line; even then no line begins with a character of NO_START, which takes the character
// before it along.
export function breakLines(context, text, width) {
  const fits = (line) => context.measureText(line).width <= width;
  const lines = [];
  let line = '';
  for (const phrase of phrases(text)) {
    if (fits(line + phrase)) {
      line += phrase;
      continue;
    }
    if (line.trim() !== '') {
      lines.push(line);
      line = '';
    }
    for (const character of phrase.trimStart()) {
      if (fits(line + character) || line === '') {
        line += character;
      } else if (NO_START.test(character) && [...line].length > 1) {
        const kept = [...line];
        let moved = character;
        while (kept.length > 1 && NO_START.test(moved[0])) {
          moved = kept.pop() + moved;
        }
        lines.push(kept.join(''));
        line = moved;
      } else {
        lines.push(line);
        line = character.trim();
      }
    }
  }
  lines.push(line);
  return lines.map((l) => l.trim()).filter((l) => l !== '');
}

// A reading's block as the card needs it: its name and number, its words (the title, or
// the first sentence, or the sentence), and what is personal: the subject line (the date
// of birth), and for the name its letters over their digits.
function readingOf(block, personal) {
  const text = (selector) => block.querySelector(selector)?.textContent ?? '';
  const key = ['birth', 'name', 'day'].find((name) => block.classList.contains(name));
  const sentences = (selector) => text(selector).match(/[^。]+。?/g) ?? [];
  const reading = { kind: text('h3 .kind'), number: text('h3 .number'), subject: '', parts: [] };
  if (key === 'birth') {
    reading.said = [text('.title')];
  } else if (key === 'name') {
    reading.said = sentences(':scope > .sentence').slice(0, 1);
  } else {
    reading.said = sentences('.sentence');
  }
  if (personal) {
    reading.subject = text('.subject');
    if (key === 'name') {
      reading.parts = [...block.querySelectorAll('.spelled')].map((part) =>
        [...part.querySelectorAll('.pair')].map((pair) => [pair.querySelector('.letter').textContent, pair.querySelector('.digit').textContent]));
      reading.parts = reading.parts.filter((part) => part.length > 0);
    }
  }
  return reading;
}

// Draws the card of these reading blocks on a canvas of CARD's size in the page's colours
// and fonts, and gives it as a PNG. Sizes are fixed; what does not fit is left off, the
// last sentences first.
export function drawCard(blocks, personal) {
  const style = getComputedStyle(document.documentElement);
  const colours = Object.fromEntries(['text', 'muted', 'panel', 'background', 'accent'].map((name) => [name, style.getPropertyValue(`--${name}`).trim()]));
  const canvas = document.createElement('canvas');
  canvas.width = CARD.width;
  canvas.height = CARD.height;
  const context = canvas.getContext('2d');
  const family = style.fontFamily;
  const fontOf = (size, bold, mono) => `${bold ? 'bold' : 'normal'} ${size}px ${mono ? 'ui-monospace, "IPAGothic", monospace' : family}`;
  const measure = (text, size, bold, mono) => {
    context.font = fontOf(size, bold, mono);
    return context.measureText(text).width;
  };
  // Each text is a run of lines drawn at x, each line size × 1.45 high.
  const run = (text, size, width, colour, bold = false) => {
    context.font = fontOf(size, bold);
    const lines = breakLines(context, text, width);
    return { lines, size, colour, bold, height: lines.length * size * 1.45 };
  };

  const readings = blocks.map((block) => readingOf(block, personal));
  const numberSize = 150;
  const column = Math.max(0, ...readings.map((r) => measure(r.number, numberSize, true))) + 40;
  const panelWidth = CARD.width - 2 * MARGIN;
  const textWidth = panelWidth - 2 * PADDING - column;
  const nameWidth = panelWidth - 2 * PADDING;
  const footSize = 34;
  const foot = 'vessarin 数秘術占い';
  const bottom = CARD.height - MARGIN - footSize * 1.45 - GAP;

  // A name's letters in one row over their digits, at the largest size up to NAME_SIZE at
  // which the row fits; a name that would be smaller than SMALLEST so is written once.
  const nameRow = (parts) => {
    const letters = parts.flat();
    const cells = letters.length + parts.length - 1;
    const widest = Math.max(...letters.flat().map((c) => measure(c, 100, true, true))) / 100;
    const size = Math.min(NAME_SIZE, Math.floor(nameWidth / (cells * widest * 1.1)));
    return size >= SMALLEST ? { parts, size, pitch: widest * size * 1.1, height: size * 2.5 } : null;
  };
  const layOut = (reading) => {
    const kind = run(reading.kind, 36, textWidth, 'muted', true);
    const subject = reading.subject && !reading.parts.length ? run(reading.subject, 34, textWidth, 'muted') : null;
    const said = run(reading.said.join(''), reading.said.length === 1 && reading.kind === '誕生数' ? 46 : 42, textWidth, 'text', reading.kind === '誕生数');
    const name = reading.parts.length ? nameRow(reading.parts) : null;
    const once = reading.parts.length && !name ? run(reading.subject, 36, nameWidth, 'text') : null;
    const side = kind.height + (subject?.height ?? 0) + said.height;
    const height = PADDING * 2 + Math.max(numberSize * 1.1, side) + (name ? name.height + 12 : 0) + (once ? once.height + 12 : 0);
    return { reading, kind, subject, said, name, once, height };
  };
  let laid = readings.map(layOut);
  const total = () => laid.reduce((sum, panel) => sum + panel.height + GAP, MARGIN);
  // Too tall: the last sentence of the last panel that has more than one goes first, then
  // each panel's words from the last panel up.
  while (total() > bottom) {
    const many = readings.findLast((r) => r.said.length > 1) ?? readings.findLast((r) => r.said.length > 0);
    if (!many) {
      break;
    }
    many.said.pop();
    laid = readings.map(layOut);
  }

  context.fillStyle = colours.background;
  context.fillRect(0, 0, CARD.width, CARD.height);
  context.textAlign = 'left';
  context.textBaseline = 'alphabetic';
  const draw = (block, x, top) => {
    if (!block) {
      return top;
    }
    context.font = fontOf(block.size, block.bold);
    context.fillStyle = colours[block.colour];
    block.lines.forEach((line, i) => context.fillText(line, x, top + i * block.size * 1.45 + block.size * 1.1));
    return top + block.height;
  };
  // The panels stand in the middle of the room above the foot.
  let y = MARGIN + Math.max(0, (bottom - total()) / 2);
  for (const panel of laid) {
    context.fillStyle = colours.panel;
    context.beginPath();
    context.roundRect(MARGIN, y, panelWidth, panel.height, 24);
    context.fill();
    const left = MARGIN + PADDING;
    context.font = fontOf(numberSize, true);
    context.fillStyle = colours.accent;
    context.fillText(panel.reading.number, left, y + PADDING + numberSize * 0.95);
    let top = draw(panel.kind, left + column, y + PADDING);
    top = draw(panel.subject, left + column, top);
    top = draw(panel.said, left + column, top);
    top = Math.max(top, y + PADDING + numberSize * 1.1) + 12;
    if (panel.name) {
      const { parts, size, pitch } = panel.name;
      let x = left;
      for (const part of parts) {
        for (const [letter, digit] of part) {
          context.font = fontOf(size, true, true);
          context.fillStyle = colours.text;
          context.fillText(letter, x + (pitch - context.measureText(letter).width) / 2, top + size);
          context.font = fontOf(size * 0.8, false, true);
          context.fillStyle = colours.muted;
          context.fillText(digit, x + (pitch - context.measureText(digit).width) / 2, top + size * 2.15);
          x += pitch;
        }
        x += pitch;
      }
    }
    draw(panel.once, left, top);
    y += panel.height + GAP;
  }
  context.font = fontOf(footSize, true);
  context.fillStyle = colours.muted;
  context.fillText(foot, CARD.width - MARGIN - context.measureText(foot).width, CARD.height - MARGIN - footSize * 0.3);
  return new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
}

// Saves the blob as a file of this name, as the browser saves downloads.
export function download(blob, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(blob);
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// hooks: record() gives the record shown, copy(text, done) copies and says so, say(text)
// says something next to the buttons.
export function setUpShare(hooks) {
  const personal = document.getElementById('share-personal');
  document.getElementById('share').addEventListener('click', async () => {
    // The link carries the name and the birth date, so it goes only with them.
    const linked = personal.checked && location.protocol !== 'file:';
    const text = resultText(hooks.record(), personal.checked);
    const data = linked ? { title: document.title, text, url: location.href } : { title: document.title, text };
    const fileNote = personal.checked && !linked;
    if (navigator.share) {
      try {
        await navigator.share(data);
        if (fileNote) {
          hooks.say(FILE_ONLY);
        }
        return;
      } catch (error) {
        if (error.name === 'AbortError') {
          return;
        }
      }
    }
    if (linked) {
      await hooks.copy(`${text}\n${location.href}`, '結果とリンクをコピーしました。');
    } else {
      await hooks.copy(text, fileNote ? `${FILE_ONLY}コピーしました。` : '結果をコピーしました。');
    }
  });

  document.getElementById('share-image').addEventListener('click', async () => {
    const blob = await drawCard([...document.querySelectorAll('#readings .reading')], personal.checked);
    const file = new File([blob], 'vessarin.png', { type: 'image/png' });
    if (navigator.canShare?.({ files: [file] })) {
      try {
        await navigator.share({ files: [file], title: document.title });
        return;
      } catch (error) {
        if (error.name === 'AbortError') {
          return;
        }
      }
    }
    download(file, file.name);
    hooks.say('画像 vessarin.png を保存しました。');
  });
}
