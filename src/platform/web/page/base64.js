// Decodes the module's base64 text. Browsers of 2025 on decode it natively, in a few
// microseconds where the loop takes milliseconds; the loop stays for older ones.
export function decodeBase64(text) {
  if (Uint8Array.fromBase64) {
    return Uint8Array.fromBase64(text.trim());
  }
  const binary = atob(text.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) {
    bytes[i] = binary.charCodeAt(i);
  }
  return bytes;
}
