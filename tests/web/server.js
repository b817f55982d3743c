// A static server for the web build on 127.0.0.1 (an ephemeral port), with two kinds of path
// that play the network's failures:
//   /without/NAME/PATH  serves PATH, except that a file named NAME answers 404
//   /held/PATH          serves PATH, except that zelvanore.disk waits until release() is called
// A disk the build does not hold is looked for in a folder of disks, when one is given.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.disk': 'application/octet-stream',
  '.png': 'image/png',
  '.zip': 'application/zip',
};

// Serves relative from the first of roots that holds it.
function sendFile(roots, relative, response) {
  const [root, ...others] = roots;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + relative));
  if (!file.startsWith(path.resolve(root) + path.sep)) {
    response.writeHead(403).end();
    return;
  }
  fs.readFile(file, (error, bytes) => {
    if (error && others.length) {
      sendFile(others, relative, response);
      return;
    }
    if (error) {
      response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': bytes.length,
      'Cache-Control': 'no-store',
    });
    response.end(bytes);
  });
}

// Starts serving root (and the disks of disksRoot, when given); resolves to {url, requests,
// release(), close()}.
function serve(root, disksRoot) {
  const held = [];
  const requests = [];
  let released = false;
  const rootsFor = (relative) => (disksRoot && path.posix.extname(relative) === '.disk' ? [root, disksRoot] : [root]);
  const server = http.createServer((request, response) => {
    const url = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
    requests.push(url);
    let relative = url === '/' ? '/index.html' : url;
    const without = /^\/without\/([^/]+)(\/.*)$/.exec(relative);
    if (without) {
      if (path.posix.basename(without[2]) === without[1]) {
        response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
        return;
      }
      relative = without[2];
    }
    const heldPath = /^\/held(\/.*)$/.exec(relative);
    if (heldPath) {
      relative = heldPath[1];
      if (!released && path.posix.basename(relative) === 'zelvanore.disk') {
        held.push(() => sendFile(rootsFor(relative), relative, response));
        return;
      }
    }
    sendFile(rootsFor(relative), relative, response);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}`,
        requests,
        release() {
          released = true;
          held.splice(0).forEach((send) => send());
        },
        close() {
          server.closeAllConnections();
          return new Promise((done) => server.close(done));
        },
      });
    });
  });
}

module.exports = {serve};
