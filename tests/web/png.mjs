// Reads a PNG file of 8-bit RGB or RGBA whole, as an image viewer would: its chunks, the
// inflated rows and each row's filter undone, so that a test can look at its pixels.
import { inflateSync } from 'node:zlib';

export function decodePng(bytes) {
  if (bytes.subarray(0, 8).toString('hex') !== '89504e470d0a1a0a') {
    throw new Error('not a PNG');
  }
  const idat = [];
  let header = null;
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    if (type === 'IHDR') {
      header = bytes.subarray(at + 8, at + 8 + length);
    } else if (type === 'IDAT') {
      idat.push(bytes.subarray(at + 8, at + 8 + length));
    }
    at += 12 + length;
  }
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const channels = { 2: 3, 6: 4 }[header[9]];
  if (header[8] !== 8 || !channels || header[12] !== 0) {
    throw new Error(`a PNG of depth ${header[8]}, colour type ${header[9]}, interlace ${header[12]}`);
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  if (raw.length !== height * (stride + 1)) {
    throw new Error(`the image data holds ${raw.length} bytes for ${width}×${height}`);
  }
  const data = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; i += 1) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? data[y * stride + i - channels] : 0;
      const b = y > 0 ? data[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? data[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c;
      const [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      if (predicted === undefined) {
        throw new Error(`row ${y} has filter ${filter}`);
      }
      data[y * stride + i] = (x + predicted) & 0xff;
    }
  }
  // The pixel at (x, y) as [r, g, b, a].
  const pixel = (x, y) => {
    const at = (y * width + x) * channels;
    return [data[at], data[at + 1], data[at + 2], channels === 4 ? data[at + 3] : 255];
  };
  return { width, height, pixel };
}
