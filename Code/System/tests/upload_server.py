#!/usr/bin/env python3
"""A stand-in for the maker's support server, for the upload tests.

Listens on 127.0.0.1 (a free port, printed as the first line "port <n>"), answers every POST
with 200, and prints one JSON line per POST: the path, the request's Content-Type and
Content-Length, the body's length, and the multipart parts as Python's email parser reads
them (name, filename, content type, payload in hex) with the parser's defects. Stops by
itself after --posts requests or --timeout seconds, whichever comes first.
"""
import argparse
import email
import email.policy
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


def describe(path, headers, body):
    content_type = headers.get("Content-Type", "")
    message = email.message_from_bytes(
        b"MIME-Version: 1.0\r\nContent-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body,
        policy=email.policy.HTTP)
    parts = []
    if message.is_multipart():
        for part in message.iter_parts():
            payload = part.get_payload(decode=True) or b""
            parts.append({
                "name": part.get_param("name", header="content-disposition"),
                "filename": part.get_param("filename", header="content-disposition"),
                "content_type": part.get_content_type(),
                "payload": payload.hex(),
            })
    return {
        "path": path,
        "content_type": content_type,
        "content_length": headers.get("Content-Length"),
        "body_length": len(body),
        "multipart": message.is_multipart(),
        "boundary": message.get_boundary(),
        "defects": [type(d).__name__ for d in message.defects],
        "parts": parts,
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--posts", type=int, default=3)
    parser.add_argument("--timeout", type=float, default=120.0)
    options = parser.parse_args()

    done = threading.Event()
    lock = threading.Lock()
    count = [0]

    class Handler(BaseHTTPRequestHandler):
        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length)
            # Recorded before the answer: the client sends its next post as soon as it has
            # the answer, and that post's thread must not overtake this one in the record.
            with lock:
                print(json.dumps(describe(self.path, self.headers, body)), flush=True)
                count[0] += 1
                if count[0] >= options.posts:
                    done.set()
            self.send_response(200)
            self.send_header("Content-Length", "2")
            self.end_headers()
            self.wfile.write(b"OK")
            self.wfile.flush()

        def log_message(self, *args):
            pass

    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    print("port %d" % server.server_address[1], flush=True)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    done.wait(options.timeout)
    # Let the client read the last answer before the process ends.
    time.sleep(0.5)
    server.shutdown()
    server.server_close()
    sys.stdout.flush()


if __name__ == "__main__":
    main()
