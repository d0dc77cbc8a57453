// Files the page gives the user: their names, the download itself, and a
// figure drawn as PNG.

// A download's name tells it apart in a downloads folder: what it is, and
// the local date and time of its analysis (or of saving, for inputs):
// tarnwick-figure-2-2026-12-17_16-30-05.png.
export function downloadName(what, time, extension) {
  const two = (n) => String(n).padStart(2, '0');
  const date = `${time.getFullYear()}-${two(time.getMonth() + 1)}-${two(time.getDate())}`;
  const clock = `${two(time.getHours())}-${two(time.getMinutes())}-${two(time.getSeconds())}`;
  return `tarnwick-${what}-${date}_${clock}.${extension}`;
}

export function download(blob, name) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

export function savePng(svg, name) {
  const image = new Image();
  const size = { width: Number(/width="(\d+)"/.exec(svg)[1]), height: Number(/height="(\d+)"/.exec(svg)[1]) };
  image.onload = () => {
    const canvas = document.createElement('canvas');
    canvas.width = size.width * 2;
    canvas.height = size.height * 2;
    const context = canvas.getContext('2d');
    context.fillStyle = '#fff';
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.drawImage(image, 0, 0, canvas.width, canvas.height);
    canvas.toBlob((blob) => download(blob, name), 'image/png');
  };
  image.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(svg);
}

export function bytesOf(text) {
  return new TextEncoder().encode(text);
}
