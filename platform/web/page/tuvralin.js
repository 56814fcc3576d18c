// The page's part of Form1: it is the timer, the clock and the screen. The module (core, scene
// and pictures) keeps the time by TickSchedule and says what changed; this writes the changed
// rectangles to the canvas, then Label1 over them in the browser's own font.
'use strict';
(() => {
  const faceColour = 'rgb(192, 192, 192)';
  // 13.5 pt, in device pixels at the frame's ratio; "MS Sans Serif" where there is one.
  const labelFont = (ratio) => `bold ${18 * ratio}px "MS Sans Serif", sans-serif`;
  // How much taller than designed the menu bar may grow so that the client area starts on a
  // whole device pixel.
  const menuHeight = 20;
  const menuGrowth = 8;

  const menu = document.getElementById('menu');
  const canvas = document.getElementById('form1');
  const errorLine = document.getElementById('error');

  // One line in the page says why the cartoon is not moving.
  function showError(text, keepCanvas) {
    errorLine.textContent = text;
    errorLine.hidden = false;
    canvas.hidden = !keepCanvas;
  }

  // The page's first script found the browser lacking and said so.
  if (!errorLine.hidden)
    return;

  // The module, gzip-compressed, as base64.
  const packedModule = '@TUVRALIN_MODULE@';

  async function moduleBytes() {
    const packed = Uint8Array.from(atob(packedModule), (c) => c.charCodeAt(0));
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Response(stream).arrayBuffer();
  }

  const utf8 = new TextDecoder('utf-8');
  let exports = null;
  let failure = null;  // what the module said before it stopped
  let stopped = false;
  let timer = 0;
  let ratio = 1;
  let context = null;
  let frame = null;  // ImageData over the module's frame bytes

  const imports = {
    tuvralin: {
      unhandled_error(text, size) {
        failure = utf8.decode(new Uint8Array(exports.memory.buffer, text, size));
      },
    },
  };

  // Every call into the module: an error in it ends the module, so ticking stops for good and
  // the page says what happened; the last frame stays.
  function call(work) {
    if (stopped)
      return;
    try {
      work();
    } catch (error) {
      stopped = true;
      clearTimeout(timer);
      timer = 0;
      showError(`The animation stopped because of an error: ${failure ?? error.message}`, true);
    }
  }

  function deviceRatio() {
    return window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
  }

  // The canvas's backing store is the frame's device pixels; its CSS size is that over the ratio
  // and it starts on a whole device pixel, so that each is shown one to one.
  function layOut() {
    let height = menuHeight;
    for (let h = menuHeight; h <= menuHeight + menuGrowth; ++h) {
      if (Math.abs(h * ratio - Math.round(h * ratio)) < 1e-6) {
        height = h;
        break;
      }
    }
    menu.style.height = `${height}px`;
    const width = exports.tuvralin_width();
    const rows = exports.tuvralin_height();
    canvas.width = width;
    canvas.height = rows;
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${rows / ratio}px`;
    context = canvas.getContext('2d', { alpha: false });
    frame = null;
  }

  function frameImage() {
    const width = exports.tuvralin_width();
    const rows = exports.tuvralin_height();
    const pixels = exports.tuvralin_pixels();
    // A grown memory is a new buffer; the old view would be empty.
    if (!frame || frame.data.buffer !== exports.memory.buffer || frame.data.byteOffset !== pixels ||
        frame.width !== width || frame.height !== rows)
      frame = new ImageData(new Uint8ClampedArray(exports.memory.buffer, pixels, width * rows * 4), width, rows);
    return frame;
  }

  // Label1, last and opaque: the face colour over its box, then its caption in black.
  function drawLabel() {
    const left = exports.tuvralin_label_box_left();
    const top = exports.tuvralin_label_box_top();
    const width = exports.tuvralin_label_box_width();
    const height = exports.tuvralin_label_box_height();
    const caption = utf8.decode(
      new Uint8Array(exports.memory.buffer, exports.tuvralin_caption(), exports.tuvralin_caption_size()));
    context.save();
    context.beginPath();
    context.rect(left, top, width, height);
    context.clip();
    context.fillStyle = faceColour;
    context.fillRect(left, top, width, height);
    if (caption) {
      context.fillStyle = '#000';
      context.font = labelFont(ratio);
      context.textAlign = 'left';
      context.textBaseline = 'top';
      context.fillText(caption, exports.tuvralin_label_left(), exports.tuvralin_label_top());
    }
    context.restore();
  }

  // What the module changed, all in this one task, so that every painted frame is one tick's.
  function present() {
    const count = exports.tuvralin_take_changes();
    if (count > 0) {
      const image = frameImage();
      const rects = new Int32Array(exports.memory.buffer, exports.tuvralin_changes(), count * 4);
      for (let i = 0; i < rects.length; i += 4)
        context.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
    }
    if (exports.tuvralin_take_label_changed())
      drawLabel();
  }

  // Timer1: set for the next tick's time, so that it fires on the beat; none while hidden.
  function schedule() {
    clearTimeout(timer);
    timer = 0;
    if (stopped || !exports.tuvralin_ticking())
      return;
    timer = setTimeout(onTimer1, Math.ceil(exports.tuvralin_until_next(performance.now())));
  }

  function onTimer1() {
    timer = 0;
    // Not every browser tells every change of ratio (an emulated one, a window dragged between
    // screens): each timer event looks too.
    onRatioMaybeChanged();
    call(() => {
      exports.tuvralin_timer(performance.now());
      present();
      schedule();
    });
  }

  function onVisibilityChange() {
    call(() => {
      exports.tuvralin_set_hidden(document.hidden ? 1 : 0, performance.now());
      present();
      schedule();
    });
  }

  // A new ratio (the page zoomed, the window moved to another screen): the whole frame again.
  // Browsers tell it by a change of the resolution media query, or by a resize.
  let ratioQuery = null;
  function onRatioMaybeChanged() {
    if (stopped || deviceRatio() === ratio)
      return;
    call(() => {
      ratio = deviceRatio();
      exports.tuvralin_set_ratio(ratio);
      layOut();
      present();
    });
    watchRatio();
  }

  function watchRatio() {
    ratioQuery?.removeEventListener('change', onRatioMaybeChanged);
    ratioQuery = matchMedia(`(resolution: ${ratio}dppx)`);
    ratioQuery.addEventListener('change', onRatioMaybeChanged);
  }

  async function start() {
    let instance;
    try {
      ({ instance } = await WebAssembly.instantiate(await moduleBytes(), imports));
    } catch (error) {
      showError(`The cartoon could not start: ${error.message}`, false);
      return;
    }
    exports = instance.exports;
    ratio = deviceRatio();
    call(() => {
      exports._initialize();
      exports.tuvralin_start(performance.now(), ratio, document.hidden ? 1 : 0);
      layOut();
      present();
      schedule();
    });
    if (stopped)
      return;
    document.addEventListener('visibilitychange', onVisibilityChange);
    window.addEventListener('resize', onRatioMaybeChanged);
    watchRatio();
  }

  start();
})();
