#!/usr/bin/env python3
"""A stand-in for the maker's web server on loopback, for the end-to-end tests.

Prints "PORT <n>" once it listens, then one line "GET <raw path>" per request, as it
arrives. --notice gives the text of /software/mouse/info.txt (UTF-8); --silent accepts
every request and never answers; --status makes the feedback script answer that status.
"""
import argparse
import http.server
import sys
import threading


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--notice", default="")
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--status", type=int, default=200)
    args = parser.parse_args()
    forever = threading.Event()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.0"

        def do_GET(self):
            print("GET " + self.path, flush=True)
            if args.silent:
                forever.wait()
                return
            status, body = 200, b"ok"
            if self.path == "/software/mouse/info.txt":
                body = args.notice.encode("utf-8")
            elif self.path.startswith("/feedback/index.asp"):
                status = args.status
            self.send_response(status)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *unused):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
