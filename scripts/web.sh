#!/usr/bin/env bash
# Builds the browser bundle and serves it on this machine only, each file
# in the precompressed form the browser accepts (.br, then .gz, beside it in
# the site), with its own type. SITE=folder serves a built site as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
site=${SITE:-$(bash scripts/web-build.sh | tail -n 1)}
port="${PORT:-8080}"
echo "Marchlands: open http://127.0.0.1:$port/ (a phone on this machine's network needs a tunnel: the server listens on loopback only)"
exec python3 - "$site" "$port" <<'PY'
import http.server, os, sys

site, port = os.path.realpath(sys.argv[1]), int(sys.argv[2])
types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
         '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.wasm': 'application/wasm',
         '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.png': 'image/png'}
encodings = (('br', '.br'), ('gzip', '.gz'))

class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        if not os.path.realpath(path).startswith(site + os.sep) or not os.path.isfile(path):
            self.send_error(404)
            return None
        accepted = {part.split(';')[0].strip() for part in self.headers.get('Accept-Encoding', '').split(',')}
        chosen, encoding = path, None
        for name, suffix in encodings:
            if name in accepted and os.path.isfile(path + suffix):
                chosen, encoding = path + suffix, name
                break
        stat = os.stat(chosen)
        # The service worker revalidates what the page has just downloaded:
        # a 304 then costs a few bytes instead of the whole file again.
        tag = '"%x-%x%s"' % (stat.st_mtime_ns, stat.st_size, '-' + encoding if encoding else '')
        if tag in [t.strip() for t in self.headers.get('If-None-Match', '').split(',')]:
            self.send_response_only(304)
            self.log_request(304, 0)
            self.send_header('ETag', tag)
            self.send_header('Vary', 'Accept-Encoding')
            self.end_headers()
            return None
        self.send_response_only(200)
        # The log line names the bytes sent (tests/web/measure.mjs adds them up).
        self.log_request(200, stat.st_size)
        self.send_header('Content-Type', types.get(os.path.splitext(path)[1], 'application/octet-stream'))
        if encoding:
            self.send_header('Content-Encoding', encoding)
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('Content-Length', str(stat.st_size))
        self.send_header('ETag', tag)
        # Checked with the server at each use; the service worker keeps the offline copy.
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        return open(chosen, 'rb')

http.server.ThreadingHTTPServer(('127.0.0.1', port),
    lambda *args: Handler(*args, directory=site)).serve_forever()
PY
