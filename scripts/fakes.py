#!/usr/bin/env python3
"""Scripted fake servers for what a real server cannot be made to do, each on a loopback port.

    fakes.py MODE [--port N] [--host ADDRESS] [--lifetime SECONDS] [mode options]

The first line on standard output is the port listened on (useful with --port 0, the default).
Every fake ends by itself after --lifetime seconds (default 60), or at SIGTERM/SIGINT.
Diagnostics (commands received) go to standard error.

Modes:
  silent             accepts TCP connections and never sends a byte
  ssh-ident-close    sends an SSH identification line, then closes the connection
  non-ssh-greeting   sends an FTP greeting where an SSH identification line is expected, then waits
  ftp-mute           sends an FTP greeting, then never answers a command
  ftp                a small working FTP server (passive and active, files kept in memory);
                     --reply CMD=CODE (repeatable) answers CMD with CODE instead, e.g. PASS=530,
                     STOR=452, STOR=552, STOR=553, SIZE=550, RETR=550, DELE=550, TYPE=501
  ftp-no-size        as ftp, but SIZE is not implemented and downloads announce no size
  drip               sends --text (default an FTP greeting) one byte per --interval seconds (default 1)
  garbage-flood      sends endless garbage as fast as the client reads it: short lines mixed with
                     lines of 8 KiB, or --flood-text repeated; with --cert and --key it first accepts
                     TLS (implicit FTPS)
  dns                a DNS server (UDP and TCP) for the zone qel.test:
                       v4.qel.test     A 127.0.0.1 only
                       v6.qel.test     AAAA ::1 only
                       dual.qel.test   A 127.0.0.1 and AAAA ::1
                       slow.qel.test   A and AAAA, answered after --delay seconds (default 1)
                       silent.qel.test never answered
                       any other name  NXDOMAIN
  dns-relay          relays DNS over UDP from --host:--port to 127.0.0.1:--to (used by with-fake-dns)
  ssh-preident-flood sends short text lines without end, never an SSH identification line
  ssh-drip           relays each connection to a real SSH server on --host:--to, holding back every chunk
                     the server sends for --interval seconds (default 1), so that each SSH step is slow
"""

import argparse
import ipaddress
import os
import posixpath
import signal
import socket
import struct
import sys
import threading
import time

FTP_GREETING = b"220 QEL fake FTP server ready\r\n"
SSH_IDENTIFICATION = b"SSH-2.0-QelFake_1.0\r\n"


def log(message):
    sys.stderr.write("fakes: %s\n" % message)
    sys.stderr.flush()


def family_of(host):
    return socket.AF_INET6 if ":" in host else socket.AF_INET


def listening_socket(host, port, kind=socket.SOCK_STREAM):
    sock = socket.socket(family_of(host), kind)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sock.bind((host, port))
    if kind == socket.SOCK_STREAM:
        sock.listen(64)
    return sock


def serve_forever(listener, handler):
    def accept_loop():
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=handle_safely, args=(handler, connection), daemon=True).start()

    threading.Thread(target=accept_loop, daemon=True).start()


def handle_safely(handler, connection):
    try:
        handler(connection)
    except OSError as error:
        log("connection ended: %s" % error)
    finally:
        try:
            connection.close()
        except OSError:
            pass


def wait_for_close(connection):
    """Keeps a connection open, discarding what arrives, until the peer closes it."""
    while connection.recv(4096):
        pass


# --- plain TCP fakes -------------------------------------------------------------------------------


def silent_handler(_args):
    return wait_for_close


def ssh_ident_close_handler(_args):
    def handle(connection):
        connection.sendall(SSH_IDENTIFICATION)

    return handle


def greeting_then_silence_handler(_args):
    """An FTP greeting, then nothing: a mute FTP server, or the wrong server where SSH is expected."""

    def handle(connection):
        connection.sendall(FTP_GREETING)
        wait_for_close(connection)

    return handle


def drip_handler(args):
    text = args.text.encode().decode("unicode_escape").encode("latin-1")

    def handle(connection):
        for byte in text:
            connection.sendall(bytes([byte]))
            time.sleep(args.interval)
        wait_for_close(connection)

    return handle


def garbage_flood_handler(args):
    """A server that answers with nothing but garbage, for as long as the client keeps reading."""
    chunk = (b"\x00\x7f garbage \xff\xfe" * 16 + b"\r\n") * 64 + b"Z" * 8192 + b"\r\n"
    if args.flood_text:
        chunk = args.flood_text.encode().decode("unicode_escape").encode("latin-1") * 256
    tls = None
    if args.cert:
        import ssl

        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(args.cert, args.key)

    def handle(connection):
        if tls is not None:
            connection = tls.wrap_socket(connection, server_side=True)
        while True:
            connection.sendall(chunk)

    return handle


# --- FTP ----------------------------------------------------------------------------------------


class FtpSession:
    """One control connection of the fake FTP server; files live in a store shared by all sessions."""

    def __init__(self, connection, host, files, replies, announce_size):
        self.control = connection
        self.reader = connection.makefile("rb")
        self.host = host
        self.files = files
        self.replies = replies
        self.announce_size = announce_size
        self.passive = None
        self.active_address = None
        self.directory = "/"

    def reply(self, text):
        self.control.sendall(text.encode() + b"\r\n")

    def run(self):
        self.control.sendall(FTP_GREETING)
        while True:
            line = self.reader.readline()
            if not line:
                return
            command, _, argument = line.decode("utf-8", "replace").strip().partition(" ")
            command = command.upper()
            log("ftp <- %s %s" % (command, "****" if command == "PASS" else argument))
            if command in self.replies:
                self.reply("%s QEL fake reply to %s" % (self.replies[command], command))
                continue
            if command == "QUIT":
                self.reply("221 Goodbye.")
                return
            handler = getattr(self, "do_" + command, None)
            if handler is None:
                self.reply("502 Command not implemented.")
            else:
                handler(argument)

    def do_USER(self, _):
        self.reply("331 Please specify the password.")

    def do_PASS(self, _):
        self.reply("230 Login successful.")

    def do_AUTH(self, _):
        self.reply("530 Please login with USER and PASS.")

    def do_SYST(self, _):
        self.reply("215 UNIX Type: L8")

    def do_FEAT(self, _):
        features = ["EPRT", "EPSV", "PASV"] + (["SIZE"] if self.announce_size else [])
        self.control.sendall(
            ("211-Features:\r\n" + "".join(" %s\r\n" % f for f in features) + "211 End\r\n").encode())

    def resolve(self, path):
        """Directories exist implicitly; files are keyed by their absolute path."""
        return posixpath.normpath(posixpath.join(self.directory, path))

    def do_PWD(self, _):
        self.reply('257 "%s" is the current directory' % self.directory)

    def do_CWD(self, path):
        self.directory = self.resolve(path)
        self.reply("250 Directory successfully changed.")

    def do_CDUP(self, _):
        self.do_CWD("..")

    def do_TYPE(self, _):
        self.reply("200 Switching to Binary mode.")

    def do_NOOP(self, _):
        self.reply("200 NOOP ok.")

    def do_OPTS(self, _):
        self.reply("200 Always in UTF8 mode.")

    def do_REST(self, argument):
        self.reply("350 Restart position accepted (%s)." % argument)

    def do_PASV(self, _):
        if family_of(self.host) != socket.AF_INET:
            self.reply("425 Use EPSV on IPv6.")
            return
        port = self.open_passive()
        numbers = self.host.replace(".", ",")
        self.reply("227 Entering Passive Mode (%s,%d,%d)." % (numbers, port >> 8, port & 255))

    def do_EPSV(self, _):
        self.reply("229 Entering Extended Passive Mode (|||%d|)" % self.open_passive())

    def do_PORT(self, argument):
        parts = argument.split(",")
        if len(parts) != 6:
            self.reply("501 Illegal PORT command.")
            return
        self.use_active(".".join(parts[:4]), int(parts[4]) * 256 + int(parts[5]))
        self.reply("200 PORT command successful.")

    def do_EPRT(self, argument):
        fields = argument.split(argument[:1]) if argument else []
        if len(fields) < 4:
            self.reply("501 Illegal EPRT command.")
            return
        self.use_active(fields[2], int(fields[3]))
        self.reply("200 EPRT command successful.")

    def do_SIZE(self, path):
        path = self.resolve(path)
        if not self.announce_size:
            self.reply("502 Command not implemented.")
        elif path in self.files:
            self.reply("213 %d" % len(self.files[path]))
        else:
            self.reply("550 Could not get file size.")

    def do_STOR(self, path):
        path = self.resolve(path)
        data = self.open_data()
        if data is None:
            return
        self.reply("150 Ok to send data.")
        chunks = []
        with data:
            while True:
                chunk = data.recv(65536)
                if not chunk:
                    break
                chunks.append(chunk)
        self.files[path] = b"".join(chunks)
        self.reply("226 Transfer complete.")

    def do_RETR(self, path):
        path = self.resolve(path)
        if path not in self.files:
            self.close_passive()
            self.reply("550 Failed to open file.")
            return
        data = self.open_data()
        if data is None:
            return
        content = self.files[path]
        size = " (%d bytes)" % len(content) if self.announce_size else ""
        self.reply("150 Opening BINARY mode data connection for %s%s." % (path, size))
        with data:
            data.sendall(content)
        self.reply("226 Transfer complete.")

    def do_LIST(self, _):
        data = self.open_data()
        if data is None:
            return
        self.reply("150 Here comes the directory listing.")
        prefix = self.directory.rstrip("/") + "/"
        names = [p[len(prefix):] for p in self.files if p.startswith(prefix) and "/" not in p[len(prefix):]]
        with data:
            data.sendall("".join(name + "\r\n" for name in sorted(names)).encode())
        self.reply("226 Directory send OK.")

    do_NLST = do_LIST

    def do_DELE(self, path):
        path = self.resolve(path)
        if self.files.pop(path, None) is None:
            self.reply("550 Delete operation failed.")
        else:
            self.reply("250 Delete operation successful.")

    def open_passive(self):
        self.close_passive()
        self.active_address = None
        self.passive = listening_socket(self.host, 0)
        self.passive.settimeout(10)
        return self.passive.getsockname()[1]

    def close_passive(self):
        if self.passive is not None:
            self.passive.close()
            self.passive = None

    def use_active(self, address, port):
        self.close_passive()
        self.active_address = (address, port)

    def open_data(self):
        try:
            if self.passive is not None:
                connection, _ = self.passive.accept()
                self.close_passive()
                return connection
            if self.active_address is not None:
                address, self.active_address = self.active_address, None
                return socket.create_connection(address, timeout=10)
        except OSError as error:
            log("data connection failed: %s" % error)
        self.close_passive()
        self.reply("425 Use PORT or PASV first.")
        return None


def ftp_handler(args, announce_size=True):
    files = {}
    replies = {}
    for item in args.reply or []:
        command, _, code = item.partition("=")
        if not code.isdigit() or len(code) != 3:
            raise SystemExit("fakes: --reply wants CMD=CODE, got %r" % item)
        replies[command.upper()] = code

    def handle(connection):
        FtpSession(connection, args.host, files, replies, announce_size).run()

    return handle


def ftp_no_size_handler(args):
    return ftp_handler(args, announce_size=False)


# --- DNS ----------------------------------------------------------------------------------------

TYPE_A, TYPE_AAAA = 1, 28
ZONE = {
    "v4.qel.test": {TYPE_A: ["127.0.0.1"]},
    "v6.qel.test": {TYPE_AAAA: ["::1"]},
    "dual.qel.test": {TYPE_A: ["127.0.0.1"], TYPE_AAAA: ["::1"]},
    "slow.qel.test": {TYPE_A: ["127.0.0.1"], TYPE_AAAA: ["::1"]},
}


def parse_question(query):
    """Returns (name, type, end offset of the question) of a DNS query."""
    labels, offset = [], 12
    while True:
        length = query[offset]
        offset += 1
        if length == 0:
            break
        labels.append(query[offset:offset + length].decode("ascii", "replace").lower())
        offset += length
    qtype, _qclass = struct.unpack("!HH", query[offset:offset + 4])
    return ".".join(labels), qtype, offset + 4


def dns_answer(query, delay):
    """Builds the answer to one query, or None when the name must never be answered."""
    name, qtype, question_end = parse_question(query)
    log("dns <- %s type %d" % (name, qtype))
    if name == "silent.qel.test":
        return None
    if name == "slow.qel.test":
        time.sleep(delay)
    records = ZONE.get(name)
    rcode = 0 if records is not None else 3
    addresses = (records or {}).get(qtype, [])
    flags = 0x8000 | (query[2] & 0x01) << 8 | 0x0400 | rcode  # response, RD copied, authoritative
    header = query[:2] + struct.pack("!HHHHH", flags, 1, len(addresses), 0, 0)
    answer = b""
    for address in addresses:
        data = ipaddress.ip_address(address).packed
        answer += struct.pack("!HHHIH", 0xC00C, qtype, 1, 5, len(data)) + data
    return header + query[12:question_end] + answer


def dns_serve(args):
    udp, tcp = bind_udp_and_tcp(args.host, args.port)

    def udp_loop():
        while True:
            query, peer = udp.recvfrom(4096)
            threading.Thread(target=udp_reply, args=(query, peer), daemon=True).start()

    def udp_reply(query, peer):
        try:
            answer = dns_answer(query, args.delay)
            if answer is not None:
                udp.sendto(answer, peer)
        except (IndexError, struct.error) as error:
            log("malformed query: %s" % error)

    def tcp_handle(connection):
        while True:
            prefix = receive_exactly(connection, 2)
            if prefix is None:
                return
            query = receive_exactly(connection, struct.unpack("!H", prefix)[0])
            if query is None:
                return
            answer = dns_answer(query, args.delay)
            if answer is None:
                wait_for_close(connection)
                return
            connection.sendall(struct.pack("!H", len(answer)) + answer)

    threading.Thread(target=udp_loop, daemon=True).start()
    serve_forever(tcp, tcp_handle)
    return udp.getsockname()[1]


def receive_exactly(connection, count):
    data = b""
    while len(data) < count:
        chunk = connection.recv(count - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def bind_udp_and_tcp(host, port):
    """Binds UDP and TCP to one port; with port 0 retries until both get the same free port."""
    for _ in range(50):
        udp = listening_socket(host, port, socket.SOCK_DGRAM)
        try:
            return udp, listening_socket(host, udp.getsockname()[1])
        except OSError:
            udp.close()
            if port != 0:
                raise
    raise SystemExit("fakes: no port free for both UDP and TCP")


def dns_relay_serve(args):
    if not args.to:
        raise SystemExit("fakes: dns-relay needs --to PORT")
    front = listening_socket(args.host, args.port, socket.SOCK_DGRAM)

    def relay(query, peer):
        back = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        back.settimeout(args.lifetime)
        try:
            back.sendto(query, ("127.0.0.1", args.to))
            front.sendto(back.recv(4096), peer)
        except OSError:
            pass  # The fake chose not to answer: neither does the relay.
        finally:
            back.close()

    def loop():
        while True:
            query, peer = front.recvfrom(4096)
            threading.Thread(target=relay, args=(query, peer), daemon=True).start()

    threading.Thread(target=loop, daemon=True).start()
    return front.getsockname()[1]


# --- SSH ----------------------------------------------------------------------------------------

# Many lines per send: the client reads them one byte at a time and so never finds the socket empty.
PREIDENTIFICATION_LINES = b"Please wait, the server is starting\r\n" * 1000


def ssh_preident_flood_handler(_args):
    """Lines a server may send before its identification line, without end: the client must give up."""

    def handle(connection):
        while True:
            connection.sendall(PREIDENTIFICATION_LINES)

    return handle


def ssh_drip_handler(args):
    if not args.to:
        raise SystemExit("fakes: ssh-drip needs --to PORT")

    def handle(connection):
        server = socket.create_connection((args.host, args.to))

        def client_to_server():
            try:
                while True:
                    data = connection.recv(65536)
                    if not data:
                        break
                    server.sendall(data)
            except OSError:
                pass
            finally:
                server.close()

        threading.Thread(target=client_to_server, daemon=True).start()
        try:
            while True:
                data = server.recv(65536)
                if not data:
                    break
                time.sleep(args.interval)
                connection.sendall(data)
        finally:
            server.close()

    return handle


# --- main ---------------------------------------------------------------------------------------

TCP_MODES = {
    "silent": silent_handler,
    "ssh-ident-close": ssh_ident_close_handler,
    "non-ssh-greeting": greeting_then_silence_handler,
    "ftp-mute": greeting_then_silence_handler,
    "ftp": ftp_handler,
    "ftp-no-size": ftp_no_size_handler,
    "drip": drip_handler,
    "garbage-flood": garbage_flood_handler,
    "ssh-preident-flood": ssh_preident_flood_handler,
    "ssh-drip": ssh_drip_handler,
}
OTHER_MODES = {"dns": dns_serve, "dns-relay": dns_relay_serve}


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=sorted(list(TCP_MODES) + list(OTHER_MODES)))
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--lifetime", type=float, default=60.0)
    parser.add_argument("--reply", action="append", metavar="CMD=CODE")
    parser.add_argument("--text", default="220 QEL fake FTP server ready\\r\\n")
    parser.add_argument("--interval", type=float, default=1.0)
    parser.add_argument("--delay", type=float, default=1.0)
    parser.add_argument("--to", type=int, default=0, metavar="PORT")
    parser.add_argument("--flood-text", default="")
    parser.add_argument("--cert", default="")
    parser.add_argument("--key", default="")
    return parser.parse_args()


def main():
    args = parse_arguments()
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    if args.mode in TCP_MODES:
        handler = TCP_MODES[args.mode](args)
        listener = listening_socket(args.host, args.port)
        serve_forever(listener, handler)
        port = listener.getsockname()[1]
    else:
        port = OTHER_MODES[args.mode](args)
    sys.stdout.write("%d\n" % port)
    sys.stdout.flush()
    try:
        time.sleep(args.lifetime)
    except KeyboardInterrupt:
        pass
    # Daemon threads may be blocked in socket calls: leave without waiting for them.
    sys.stdout.flush()
    sys.stderr.flush()
    os._exit(0)


if __name__ == "__main__":
    main()
