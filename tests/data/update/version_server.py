#!/usr/bin/env python3
"""Loopback HTTPS stand-in for the product's web site, for the update tests.

Usage: version_server.py CERT KEY FOLDER
Prints the port it listens on. Every request appends its path and a line
feed to FOLDER/requests, then is answered as FOLDER/answer says, read anew
for each request: its first line is the way to answer, the rest the body.
  200        status 200 with the body
  404        status 404 with the body
  delay S    waits S seconds, then status 200 with the body
  stall      status 200 announcing 100 bytes, then nothing for 30 s
"""
import http.server
import os
import ssl
import sys
import time

FOLDER = sys.argv[3]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with open(os.path.join(FOLDER, "requests"), "a") as log:
            log.write(self.path + "\n")
        with open(os.path.join(FOLDER, "answer"), "rb") as f:
            how, _, body = f.read().partition(b"\n")
        how = how.decode().split()
        if how[0] == "404":
            self.reply(404, body)
        elif how[0] == "delay":
            time.sleep(float(how[1]))
            self.reply(200, body)
        elif how[0] == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.flush()
            time.sleep(30)
        else:
            self.reply(200, body)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
