// A static file server for the page's folder on 127.0.0.1, on a free port.
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Resolves to the listening server; its address is
// http://127.0.0.1:<server.address().port>/. With { gzip: true } it sends
// the files compressed to a browser that accepts it, as most web servers
// do; without, as they are.
export function serve(dir, { gzip = false } = {}) {
  const server = createServer((request, response) => {
    let path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (path.endsWith('/')) path += 'index.html';
    try {
      let body = readFileSync(join(dir, path));
      const headers = { 'Content-Type': types[extname(path)] || 'application/octet-stream' };
      if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
        body = gzipSync(body, { level: 9 });
        headers['Content-Encoding'] = 'gzip';
      }
      response.writeHead(200, headers);
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
