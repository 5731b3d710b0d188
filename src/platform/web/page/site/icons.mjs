// The app's icon, drawn at build time: a number in its ring, white on the page's blue, as
// the page shows each reading's number large. It is drawn from one outline of strokes,
// both as PNG files made with node's own zlib (so that the build needs no image tool and no
// font: the digit is strokes of its own) and as the SVG of the page's tab icon. The
// maskable and the apple-touch icons fill their square, and the maskable one keeps its
// ring inside the central safe circle, of 40 % of the side in radius.
import { deflateSync } from 'node:zlib';

// The motif on a 100 × 100 square: strokes of round ends, each a circle or a path of
// lines (L) and quadratic curves (Q). The ring reaches 41 from the centre.
const MOTIF = [
  { width: 6, circle: [50, 50, 38] },
  { width: 9, circle: [50, 40, 12] },
  { width: 9, path: [['M', 62, 40], ['L', 62, 52], ['Q', 62, 72, 40, 73]] },
];
// The radius of the safe circle of a maskable icon, as a fraction of its side.
export const SAFE_RADIUS = 0.4;

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) {
    c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// An RGBA image of size × size as a PNG file.
function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;
  header[9] = 6;
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y += 1) {
    rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  }
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

// Each path as the points of its lines, its curves cut into 24 lines each.
function polyline(path) {
  const points = [];
  for (const [command, ...values] of path) {
    if (command === 'Q') {
      const [x0, y0] = points.at(-1);
      const [cx, cy, x, y] = values;
      for (let i = 1; i <= 24; i += 1) {
        const t = i / 24;
        points.push([(1 - t) ** 2 * x0 + 2 * (1 - t) * t * cx + t * t * x, (1 - t) ** 2 * y0 + 2 * (1 - t) * t * cy + t * t * y]);
      }
    } else {
      points.push(values);
    }
  }
  return points;
}

const LINES = MOTIF.filter((stroke) => stroke.path).map((stroke) => ({ width: stroke.width, points: polyline(stroke.path) }));

function toSegment(x, y, [ax, ay], [bx, by]) {
  const dx = bx - ax;
  const dy = by - ay;
  const t = Math.max(0, Math.min(1, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(x - ax - t * dx, y - ay - t * dy);
}

// Whether the motif's strokes cover the point (x, y) of the 100 × 100 square.
function onMotif(x, y) {
  for (const { width, circle } of MOTIF) {
    if (circle && Math.abs(Math.hypot(x - circle[0], y - circle[1]) - circle[2]) < width / 2) {
      return true;
    }
  }
  return LINES.some(({ width, points }) => points.slice(1).some((point, i) => toSegment(x, y, points[i], point) < width / 2));
}

// The colour at the point (u, v) of the unit square: null outside the icon.
function shade(u, v, { full, scale, ground, ink }) {
  if (!full) {
    // A rounded square, its corners transparent.
    const r = 0.18;
    const qx = Math.max(Math.abs(u - 0.5) - (0.5 - r), 0);
    const qy = Math.max(Math.abs(v - 0.5) - (0.5 - r), 0);
    if (qx * qx + qy * qy > r * r) {
      return null;
    }
  }
  return onMotif(50 + (u - 0.5) * 100 / scale, 50 + (v - 0.5) * 100 / scale) ? ink : ground;
}

const rgb = (hex) => [1, 3, 5].map((at) => parseInt(hex.slice(at, at + 2), 16));

// The icon of this size in the colours (hex) ground and ink, each pixel the average of
// 4 × 4 samples. kind: 'any' (a rounded square), 'maskable' (the square filled, the motif
// in the safe circle) or 'apple' (the square filled, which the system rounds itself).
export function icon(size, { kind = 'any', ground, ink }) {
  const look = { full: kind !== 'any', scale: kind === 'maskable' ? SAFE_RADIUS / 0.45 : 1, ground: rgb(ground), ink: rgb(ink) };
  const rgba = Buffer.alloc(size * size * 4);
  const n = 4;
  for (let py = 0; py < size; py += 1) {
    for (let px = 0; px < size; px += 1) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < n; sy += 1) {
        for (let sx = 0; sx < n; sx += 1) {
          const colour = shade((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size, look);
          if (colour) {
            sum[0] += colour[0];
            sum[1] += colour[1];
            sum[2] += colour[2];
            sum[3] += 255;
          }
        }
      }
      const covered = sum[3] / 255;
      const at = (py * size + px) * 4;
      for (let c = 0; c < 3; c += 1) {
        rgba[at + c] = covered === 0 ? 0 : Math.round(sum[c] / covered);
      }
      rgba[at + 3] = Math.round(sum[3] / (n * n));
    }
  }
  return png(size, rgba);
}

// The same icon as an SVG in a data: URL, for the page's tab: an image the page carries,
// which the policy's img-src data: allows and which asks no server for anything.
export function iconUrl({ ground, ink }) {
  const strokes = MOTIF.map(({ width, circle, path }) => (circle
    ? `<circle cx='${circle[0]}' cy='${circle[1]}' r='${circle[2]}' stroke-width='${width}'/>`
    : `<path d='${path.map(([command, ...values]) => command + values.join(' ')).join('')}' stroke-width='${width}'/>`)).join('');
  const svg = `<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'><rect width='100' height='100' rx='18' fill='${ground}'/>`
    + `<g fill='none' stroke='${ink}' stroke-linecap='round'>${strokes}</g></svg>`;
  return `data:image/svg+xml,${svg.replace(/[#%]/g, encodeURIComponent)}`;
}
