// The app's icons, drawn at build time: a white ring round a dot on the page's blue, as
// PNG files made with node's own zlib, so that the build needs no image tool. The
// maskable icon fills its square and keeps the ring inside the central safe circle.
import { deflateSync } from 'node:zlib';

const BLUE = [0x22, 0x51, 0xa8];
const WHITE = [0xff, 0xff, 0xff];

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

// What covers the point (x, y) of the unit square: null outside the icon, else a colour.
function shade(x, y, maskable) {
  const dx = x - 0.5;
  const dy = y - 0.5;
  if (!maskable) {
    // A rounded square, its corners transparent.
    const r = 0.18;
    const qx = Math.max(Math.abs(dx) - (0.5 - r), 0);
    const qy = Math.max(Math.abs(dy) - (0.5 - r), 0);
    if (qx * qx + qy * qy > r * r) {
      return null;
    }
  }
  const scale = maskable ? 0.8 : 1;
  const distance = Math.hypot(dx, dy) / scale;
  return (distance > 0.25 && distance < 0.33) || distance < 0.08 ? WHITE : BLUE;
}

// The icon of this size, each pixel the average of 4 × 4 samples.
export function icon(size, maskable = false) {
  const rgba = Buffer.alloc(size * size * 4);
  const n = 4;
  for (let py = 0; py < size; py += 1) {
    for (let px = 0; px < size; px += 1) {
      const sum = [0, 0, 0, 0];
      for (let sy = 0; sy < n; sy += 1) {
        for (let sx = 0; sx < n; sx += 1) {
          const colour = shade((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size, maskable);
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
