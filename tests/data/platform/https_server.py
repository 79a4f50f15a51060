#!/usr/bin/env python3
"""Loopback HTTPS server for the request tests.

Usage: https_server.py CERT KEY
Prints the port it listens on, then serves:
  /size/N   N bytes of 'a' with status 200
  /missing  status 404 with a short body
  /stall    status 200, headers, then nothing for 30 s
  /echo...  status 200 with the request path as the body
  /chunked/N  N bytes of 'a' with status 200, sent in chunks of 1,000
  /to-http    a redirect to the same path on plain http
  /to-https   a redirect to /echo-moved on this server
"""
import http.server
import ssl
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path.startswith("/size/"):
            self.reply(200, b"a" * int(self.path[6:]))
        elif self.path == "/missing":
            self.reply(404, b"no existe")
        elif self.path.startswith("/chunked/"):
            self.protocol_version = "HTTP/1.1"
            left = int(self.path[9:])
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Connection", "close")
            self.end_headers()
            while left > 0:
                n = min(left, 1000)
                self.wfile.write(b"%x\r\n" % n + b"a" * n + b"\r\n")
                left -= n
            self.wfile.write(b"0\r\n\r\n")
        elif self.path in ("/to-http", "/to-https"):
            port = self.server.server_address[1]
            target = ("http://127.0.0.1:%d/echo-moved" if self.path == "/to-http"
                      else "https://127.0.0.1:%d/echo-moved") % port
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "5")
            self.end_headers()
            self.wfile.write(b"moved")
        elif self.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            time.sleep(30)
        else:
            self.reply(200, self.path.encode())


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
