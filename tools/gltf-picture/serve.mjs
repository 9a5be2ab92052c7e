// SPDX-License-Identifier: Apache-2.0
// A static server on 127.0.0.1 for make-picture.sh: /three/... from three.js's
// package, everything else from the work folder. Prints its port.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const [work, three] = process.argv.slice(2);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.json': 'application/json', '.png': 'image/png',
  '.glb': 'model/gltf-binary' };
const server = http.createServer((req, res) => {
  const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = url.startsWith('/three/') ? path.join(three, url.slice(7)) : path.join(work, url);
  fs.readFile(file, (err, data) => {
    if (err) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(data);
  });
});
server.listen(0, '127.0.0.1', () => console.log(server.address().port));
