// Sharing a reading itself: its numbers and titles as text with the link, and its cards
// drawn as a PNG. Both go to the system's share sheet where the browser has one, and are
// copied or downloaded elsewhere.

export const FILE_ONLY = 'このページはファイルとして開かれているので、リンクはこの端末でしか開けません。結果のテキストだけを共有します。';

// The lines that tell a reading's outcome without the page: each number with its title.
export function resultText(record) {
  const lines = ['vessarin 数秘術占い'];
  if (record.birth) {
    const b = record.birth;
    lines.push(`誕生数 ${b.number}「${b.title}」（${b.year} 年 ${b.month} 月 ${b.day} 日生まれ）`);
  }
  if (record.name) {
    const full = [record.name.surname, record.name.given_name].filter(Boolean).join(' ');
    lines.push(`姓名数 ${record.name.number}（${full === '' ? '名前なし' : `${full} さん`}）`);
  }
  if (record.day) {
    lines.push(`日霊数 ${record.day.number}（${record.day.birth_day} 日生まれの人の ${record.day.target_day} 日）`);
  }
  return lines.join('\n');
}

// The widest image: a phone's screen at its full resolution.
const WIDTH = 1080;

// Breaks a text into lines no wider than width; Japanese may break between any two
// characters, so the text is measured character by character.
function wrap(context, text, width) {
  const lines = [];
  let line = '';
  for (const character of text) {
    if (character === '\n' || (line !== '' && context.measureText(line + character).width > width)) {
      lines.push(line);
      line = character === '\n' ? '' : character;
    } else {
      line += character;
    }
  }
  lines.push(line);
  return lines;
}

// The pieces of text of one card in their order, each with its look: the card's markup
// is read as it is shown, so that the image says what the page says.
function piecesOf(card) {
  const pieces = [];
  const visit = (node) => {
    if (node.matches('details, .steps')) {
      return;
    }
    if (node.matches('h3')) {
      pieces.push({ text: node.textContent, size: 24, weight: 'bold', colour: 'text' });
    } else if (node.matches('h4')) {
      pieces.push({ text: node.textContent, size: 15, weight: 'bold', colour: 'muted', gap: 6 });
    } else if (node.matches('.spelled')) {
      for (const span of node.children) {
        pieces.push({ text: span.textContent, size: 16, mono: true, colour: span.className === 'digits' ? 'muted' : 'text' });
      }
    } else if (node.matches('ul')) {
      pieces.push({ text: [...node.children].map((item) => item.textContent).join('・'), size: 16, colour: 'text' });
    } else if (node.matches('p')) {
      const title = node.classList.contains('title');
      pieces.push({ text: node.textContent, size: title ? 18 : 16, weight: title ? 'bold' : 'normal', colour: node.classList.contains('subject') ? 'muted' : 'text' });
    } else {
      [...node.children].forEach(visit);
    }
  };
  [...card.children].forEach(visit);
  return pieces;
}

// Draws the cards on one canvas in the page's colours and fonts, and gives it as a PNG.
export function drawCards(cards) {
  const style = getComputedStyle(document.documentElement);
  const colours = Object.fromEntries(['text', 'muted', 'panel', 'background', 'accent'].map((name) => [name, style.getPropertyValue(`--${name}`).trim()]));
  const family = style.fontFamily;
  const canvas = document.createElement('canvas');
  const context = canvas.getContext('2d');
  // Sizes are given in the CSS pixels of a 360 px wide phone.
  const unit = WIDTH / 360;
  const margin = 12 * unit;
  const inner = WIDTH - 4 * margin;
  const font = (piece) => `${piece.weight ?? 'normal'} ${piece.size * unit}px ${piece.mono ? 'ui-monospace, monospace' : family}`;
  // Laid out first, to know the height, then drawn.
  const layout = [];
  let y = margin;
  for (const card of cards) {
    const top = y;
    y += margin;
    const lines = [];
    for (const piece of piecesOf(card)) {
      context.font = font(piece);
      y += (piece.gap ?? 2) * unit;
      for (const text of wrap(context, piece.text, inner)) {
        y += piece.size * unit * 1.45;
        lines.push({ piece, text, y });
      }
    }
    y += margin;
    layout.push({ top, bottom: y, lines });
    y += margin;
  }
  canvas.width = WIDTH;
  canvas.height = Math.ceil(y);
  context.fillStyle = colours.background;
  context.fillRect(0, 0, canvas.width, canvas.height);
  for (const { top, bottom, lines } of layout) {
    context.fillStyle = colours.panel;
    context.beginPath();
    context.roundRect(margin, top, WIDTH - 2 * margin, bottom - top, 8 * unit);
    context.fill();
    for (const { piece, text, y: baseline } of lines) {
      context.font = font(piece);
      context.fillStyle = colours[piece.colour];
      context.fillText(text, 2 * margin, baseline - piece.size * unit * 0.3);
    }
  }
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
  document.getElementById('share').addEventListener('click', async () => {
    const fromFile = location.protocol === 'file:';
    const text = resultText(hooks.record());
    const data = fromFile ? { title: document.title, text } : { title: document.title, text, url: location.href };
    if (navigator.share) {
      try {
        await navigator.share(data);
        if (fromFile) {
          hooks.say(FILE_ONLY);
        }
        return;
      } catch (error) {
        if (error.name === 'AbortError') {
          return;
        }
      }
    }
    await hooks.copy(fromFile ? text : `${text}\n${location.href}`, fromFile ? `${FILE_ONLY}コピーしました。` : '結果とリンクをコピーしました。');
  });

  document.getElementById('share-image').addEventListener('click', async () => {
    const blob = await drawCards([...document.querySelectorAll('#readings .reading')]);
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
