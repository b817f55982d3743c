// What the driver puts into each page before its own scripts run: the frame hook the page
// forwards the show's frames to, a copy of every sound chunk the show hands to Web Audio, and a
// record of the keys as they leave the page's handlers.
'use strict';

// Runs in the page. capture: frame numbers whose pixels are read back. noWebGL: the browser
// answers every request for a WebGL context with null, as one without WebGL does.
function installPageHooks(capture, noWebGL) {
  const wanted = new Set(capture);
  window.zelvaTestHooks = {
    lastFrame: 0,
    frameTimes: [],
    frames: {},
    onFrame(n) {
      this.lastFrame = n;
      this.frameTimes.push([n, performance.now()]);
      if (wanted.has(n)) {
        const gl = Module.ctx;
        const pixels = new Uint8Array(640 * 480 * 4);
        gl.readPixels(0, 0, 640, 480, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
        this.frames[n] = pixels;
      }
    },
  };

  // The first channel of each chunk, as the show's 16-bit samples (SDL divides them by 32768).
  window.zelvaAudio = {chunks: [], sampleRate: 0, samples: 0};
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    if (this.buffer) {
      const left = this.buffer.getChannelData(0);
      const chunk = new Int16Array(left.length);
      for (let i = 0; i < left.length; ++i)
        chunk[i] = Math.max(-32768, Math.min(32767, Math.round(left[i] * 32768)));
      zelvaAudio.chunks.push(chunk);
      zelvaAudio.sampleRate = this.buffer.sampleRate;
      zelvaAudio.samples += chunk.length;
    }
    return start.apply(this, args);
  };

  // Seen after the page's own handlers (which listen on window while capturing): whether the
  // browser's action was cancelled, and whether the key still reached the document.
  window.zelvaKeys = [];
  document.addEventListener('keydown', (event) => {
    zelvaKeys.push({key: event.key, reachedDocument: true, prevented: event.defaultPrevented});
  });

  if (noWebGL) {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
    };
  }
}

module.exports = {installPageHooks};
