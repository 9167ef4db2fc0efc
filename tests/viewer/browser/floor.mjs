// The floor of the latency benchmark: a server with no simulator that serves the
// viewer's own page and answers each of its calls, on the page's WebSocket or over
// HTTP, at once with the next of a list of recorded answers of the viewer. What the
// page then takes to keep up with the mouse is what the browser, the socket and the
// page's own code cost, with nothing behind them.
//
// The WebSocket is the protocol's plain form (RFC 6455: the handshake, text frames,
// close), written out here so that the floor needs no package of its own.
import {createHash} from 'node:crypto';
import {readFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';

const pageDir = join(dirname(fileURLToPath(import.meta.url)), '../../../sim/viewer/page');
const files = {
  '/': ['text/html; charset=utf-8', 'index.html'],
  '/viewer.js': ['text/javascript; charset=utf-8', 'viewer.js'],
  '/viewer.css': ['text/css; charset=utf-8', 'viewer.css'],
};
const GUID = '258EAFA5-E914-47DA-95CA-C5AB0DC85B11';

function frame(text) {
  const payload = Buffer.from(text);
  const n = payload.length;
  const head = n < 126 ? Buffer.from([0x81, n])
    : n < 65536 ? Buffer.from([0x81, 126, n >> 8, n & 255])
      : Buffer.concat([Buffer.from([0x81, 127]), (() => {
        const b = Buffer.alloc(8);
        b.writeBigUInt64BE(BigInt(n));
        return b;
      })()]);
  return Buffer.concat([head, payload]);
}

// Reads the client's frames (always masked) from `buffer`; calls `onText` with
// each text message and `onClose` for a close; returns what is left unread.
function readFrames(buffer, onText, onClose) {
  for (;;) {
    if (buffer.length < 2) return buffer;
    const opcode = buffer[0] & 0x0f;
    let length = buffer[1] & 0x7f;
    let at = 2;
    if (length === 126) {
      if (buffer.length < 4) return buffer;
      length = buffer.readUInt16BE(2);
      at = 4;
    } else if (length === 127) {
      if (buffer.length < 10) return buffer;
      length = Number(buffer.readBigUInt64BE(2));
      at = 10;
    }
    if (buffer.length < at + 4 + length) return buffer;
    const mask = buffer.subarray(at, at + 4);
    const payload = Buffer.from(buffer.subarray(at + 4, at + 4 + length));
    for (let i = 0; i < payload.length; ++i) payload[i] ^= mask[i & 3];
    buffer = buffer.subarray(at + 4 + length);
    if (opcode === 1) onText(payload.toString());
    else if (opcode === 8) onClose();
  }
}

// {url, close(), skipTo(i)}: answers come from `answers`, each the text of one socket
// answer of the viewer ({"id": ..., "status": ..., "sim": ..., "answer": {...}}),
// in turn; once all are used, from `loopFrom` again, or without one the last
// again, so that the list may grow while the floor serves it and the page stays
// in step with what it was sent.
export async function startFloor(answers, loopFrom = null) {
  let next = 0;
  const take = () => {
    if (next >= answers.length) {
      if (loopFrom === null) return answers[answers.length - 1];
      next = loopFrom;
    }
    return answers[next++];
  };
  const server = createServer((req, res) => {
    const path = req.url.split('?')[0];
    const file = files[path];
    if (file && req.method === 'GET') {
      // As the viewer serves its page: isolated, with the browser's finer clock.
      res.writeHead(200, path !== '/' ? {'Content-Type': file[0]} : {
        'Content-Type': file[0],
        'Cross-Origin-Opener-Policy': 'same-origin',
        'Cross-Origin-Embedder-Policy': 'require-corp',
      });
      res.end(readFileSync(join(pageDir, file[1])));
      return;
    }
    req.resume();
    // Only the viewer's calls take an answer (not the browser's /favicon.ico).
    if (!['/state', '/event', '/delay', '/control', '/reload'].includes(path)) {
      res.writeHead(404).end();
      return;
    }
    req.on('end', () => {
      const reply = JSON.parse(take());
      res.writeHead(reply.status, {'Content-Type': 'application/json',
                                   'Server-Timing': 'sim;dur=0'});
      res.end(JSON.stringify(reply.answer));
    });
  });
  const sockets = new Set();
  server.on('upgrade', (req, socket) => {
    const accept = createHash('sha1').update(req.headers['sec-websocket-key'] + GUID)
      .digest('base64');
    socket.setNoDelay(true);
    socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n' +
                 'Connection: Upgrade\r\nSec-WebSocket-Accept: ' + accept + '\r\n\r\n');
    sockets.add(socket);
    let pending = Buffer.alloc(0);
    socket.on('data', (chunk) => {
      pending = readFrames(Buffer.concat([pending, chunk]), (text) => {
        const {id} = JSON.parse(text);
        // The recorded answer with this call's id in place of its own.
        const recorded = take();
        const rest = recorded.slice(recorded.indexOf(',"status"'));
        socket.write(frame('{"id":' + JSON.stringify(id) + rest));
      }, () => socket.end());
    });
    socket.on('close', () => sockets.delete(socket));
    socket.on('error', () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: 'http://127.0.0.1:' + server.address().port + '/',
    // The next answer is answers[i].
    skipTo(i) {
      next = i;
    },
    close() {
      for (const s of sockets) s.destroy();
      server.close();
    },
  };
}
