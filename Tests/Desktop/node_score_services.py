"""Stand-ins for the seven services of the node-score run, all on one 127.0.0.1 port: the edge
trace, the two APIs, the two downloads and the two IP-information services, answering as the real
ones do for an ordinary home connection. Every request is recorded as (method, path)."""

import http.server
import json
import threading

ADDRESS = "203.0.113.7"
ANSWERS = {
    ("GET", "/cdn-cgi/trace"): (200, "text/plain", f"fl=1\nh=stand-in\nip={ADDRESS}\nloc=ZZ\n".encode()),
    ("GET", "/v1/models"): (401, "application/json", b'{"error":{"type":"invalid_request_error"}}'),
    ("POST", "/v1/messages"): (401, "application/json", b'{"type":"error"}'),
    ("GET", "/__down?bytes=5000000"): (200, "application/octet-stream", bytes(5_000_000)),
    ("GET", "/typescript/-/typescript-5.9.2.tgz"): (200, "application/octet-stream", bytes(3_000_000)),
    ("GET", "/?q=" + ADDRESS): (200, "application/json", json.dumps(
        {"ip": ADDRESS, "is_vpn": False, "is_proxy": False, "is_datacenter": False, "is_abuser": False}).encode()),
    ("GET", "/" + ADDRESS): (200, "application/json", json.dumps(
        {"ip": ADDRESS, "risk": {"is_vpn": False, "is_proxy": False, "is_datacenter": False}}).encode()),
}


class Services:
    def __init__(self, port):
        self.requests = []
        services = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def answer(self):
                length = int(self.headers.get("Content-Length") or 0)
                if length:
                    self.rfile.read(min(length, 4096))
                services.requests.append((self.command, self.path))
                status, kind, body = ANSWERS.get((self.command, self.path), (404, "text/plain", b"no such thing"))
                self.send_response(status)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            do_GET = do_POST = answer

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
