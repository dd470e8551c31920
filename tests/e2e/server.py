#!/usr/bin/env python3
"""HTTPS server of local pages, on 127.0.0.1 only: the end-to-end scenarios' and the demonstration's.

usage: server.py PORT CERT KEY PAGES_DIR RESULTS_DIR SCENARIO [DELAY_SECONDS]

GET /               the scenario's page, PAGES_DIR/SCENARIO.html, after DELAY_SECONDS
GET /NAME.html      PAGES_DIR/NAME.html, also as /NAME (e.g. /admin, which the tray's Admin item opens)
GET /NAME.css, .js  PAGES_DIR/NAME.css, PAGES_DIR/NAME.js
GET /chat-*         PAGES_DIR/chat.html (the path a notification's chat action opens)
POST /report/NAME   writes the request body to RESULTS_DIR/NAME.json (what the page saw)
GET /report/NAME    RESULTS_DIR/NAME.json, or 404 while there is none (a page waiting for its script's step)
"""
import http.server
import os
import re
import ssl
import sys
import time

port, cert, key, pages, results, scenario = sys.argv[1:7]
delay = float(sys.argv[7]) if len(sys.argv) > 7 else 0.0

TYPES = {'html': 'text/html', 'css': 'text/css', 'js': 'text/javascript'}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = self.path.split('?')[0]
        report = re.fullmatch(r'/report/([a-z-]+)', path)
        if report:
            self.send_file(os.path.join(results, report.group(1) + '.json'), 'application/json')
            return
        page = re.fullmatch(r'/([a-z-]+)(?:\.(html|css|js))?', path)
        if path == '/':
            time.sleep(delay)
            name, kind = scenario, 'html'
        elif path.startswith('/chat-'):
            name, kind = 'chat', 'html'
        elif page:
            name, kind = page.group(1), page.group(2) or 'html'
        else:
            self.send_error(404)
            return
        self.send_file(os.path.join(pages, name + '.' + kind), TYPES[kind] + '; charset=utf-8')

    def send_file(self, file, content_type):
        if not os.path.isfile(file):
            self.send_error(404)
            return
        with open(file, 'rb') as f:
            body = f.read()
        self.send_response(200)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Cache-Control', 'no-store')
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        match = re.fullmatch(r'/report/([a-z-]+)', self.path)
        if not match:
            self.send_error(404)
            return
        body = self.rfile.read(int(self.headers.get('Content-Length', '0')))
        target = os.path.join(results, match.group(1) + '.json')
        with open(target + '.tmp', 'wb') as f:
            f.write(body)
        os.replace(target + '.tmp', target)
        self.send_response(204)
        self.send_header('Access-Control-Allow-Origin', '*')
        self.end_headers()

    def log_message(self, fmt, *args):
        sys.stderr.write('[server %s] %s %s\n' % (port, self.headers.get('Host', '-'), fmt % args))


server = http.server.ThreadingHTTPServer(('127.0.0.1', int(port)), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print('ready', flush=True)
server.serve_forever()
