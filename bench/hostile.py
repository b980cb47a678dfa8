"""The cases of bench/hostile; run through bench/hostile, which provides the servers and the build."""

import fcntl
import json
import os
import statistics
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.environ["QEL_BENCH_BUILD"]
RUNS = int(os.environ["QEL_BENCH_RUNS"])
BUDGET = int(os.environ["QEL_BENCH_BUDGET"])
STATE = os.environ["QEL_SERVERS_STATE"]
FAKES = os.path.join(ROOT, "scripts", "fakes.py")
INPUT_LIMIT = 5.0  # the monitors' limit for the standard-input line
DOCUMENT_GRACE = 1.0  # the time the document is given after the run's limit
KILL_AFTER = BUDGET + 30  # a run still going then is ended and reported as hung


def start_fake(mode, *arguments, host="127.0.0.1"):
    fake = subprocess.Popen([sys.executable, FAKES, mode, "--host", host, "--lifetime", "600", *arguments],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return fake, int(fake.stdout.readline())


def monitor(program, *arguments):
    return [os.path.join(BUILD, program), *arguments]


def ftp(url, *flags):
    return monitor("ftp_monitor", "-u", url, "-n", "qeluser", "-p", "Zx9Secret", "-m", "-G", "-t", str(BUDGET),
                   *flags)


def ssh(target):
    return monitor("ssh_monitor", "-u", target, "-n", "qeluser", "-p", "Zx9Secret", "-t", str(BUDGET))


def error_key(document):
    try:
        step = json.loads(document)["MonitorResults"][0]["StepResults"][0]
        return step["OtherData"].get("common.results.error-code", "")
    except (ValueError, LookupError):
        return "(no document)"


def run_once(argv, stdin_text=None, stall=False):
    start = time.monotonic()
    process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if stall:
        # The line is started and never finished; the writer stays open until the monitor has gone.
        process.stdin.write(stdin_text.encode())
        process.stdin.flush()
        out, err = process.stdout.read(), process.stderr.read()
        process.wait()
        process.stdin.close()
    else:
        try:
            out, err = process.communicate(input=(stdin_text or "").encode(), timeout=KILL_AFTER)
        except subprocess.TimeoutExpired:
            process.kill()
            process.communicate()
            return time.monotonic() - start, "killed: no end within %d s" % KILL_AFTER, 0
    wall = time.monotonic() - start
    return wall, error_key(out) if out else "exit %d" % process.returncode, len(err)


def full_pipe():
    """A pipe filled through a non-blocking write of its own write end, which then blocks again."""
    read_end, write_end = os.pipe()
    flags = fcntl.fcntl(write_end, fcntl.F_GETFL)
    fcntl.fcntl(write_end, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    try:
        while True:
            os.write(write_end, b"#" * 4096)
    except BlockingIOError:
        pass
    fcntl.fcntl(write_end, fcntl.F_SETFL, flags)
    return read_end, write_end


def run_with_edges(argv, stdout_edge, stderr_edge):
    """Standard output and error each "read", "full" (never read) or "closed"; standard input is /dev/null."""
    ends, closed = {}, []
    for number, edge in ((1, stdout_edge), (2, stderr_edge)):
        ends[number] = full_pipe() if edge == "full" else os.pipe()
        if edge == "closed":
            closed.append(number)
    start = time.monotonic()
    process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=ends[1][1], stderr=ends[2][1],
                               preexec_fn=lambda: [os.close(number) for number in closed])
    for number in ends:
        os.close(ends[number][1])
    # A "read" end is read to its end (one at most per case), a full one left as it is; a hung run is killed.
    killer = threading.Timer(KILL_AFTER, process.kill)
    killer.start()
    collected = {number: b"" for number, edge in ((1, stdout_edge), (2, stderr_edge)) if edge == "read"}
    for number in collected:
        while True:
            chunk = os.read(ends[number][0], 65536)
            if not chunk:
                break
            collected[number] += chunk
    process.wait()
    killer.cancel()
    wall = time.monotonic() - start
    if wall >= KILL_AFTER:
        return wall, "killed: no end within %d s" % KILL_AFTER, 0
    out = collected.get(1, b"")
    for number in ends:
        os.close(ends[number][0])
    return wall, "exit %d" % process.returncode + (", " + error_key(out) if out else ""), 0


def main():
    cert, key = STATE + "/tls/cert.pem", STATE + "/tls/key.pem"
    flood, flood_port = start_fake("garbage-flood")
    tls_flood, tls_port = start_fake("garbage-flood", "--port", "990", "--cert", cert, "--key", key,
                                     host="127.0.0.5")
    chatter, chatter_port = start_fake("garbage-flood", "--flood-text", "not an identification line\\r\\n")
    drip, drip_port = start_fake("drip", "--text", "SSH-2.0-QelDrip\\r\\n", "--interval", "0.5")
    dns, dns_port = start_fake("dns")
    # The resolver must give up well after the budget, or its own failure races the deadline for the key.
    os.environ["QEL_FAKE_DNS_GIVE_UP"] = str(min(30, BUDGET + 3))
    with_dns = [os.path.join(ROOT, "scripts", "with-fake-dns"), str(dns_port), "--"]
    # The wrapper that points the lookups at the fake takes time of its own: it is measured and taken off.
    wrapper_cost = statistics.median(run_once(with_dns + ["true"])[0] for _ in range(3))
    partial = '{"Capabilities":{"common.test.auth-password":"Zx9Secret'
    cases = [
        ("FTP garbage flood", BUDGET, ftp("kq-ftp://127.0.0.1:%d/x" % flood_port), None, False),
        ("FTP garbage flood, -d (log bytes)", BUDGET, ftp("kq-ftp://127.0.0.1:%d/x" % flood_port, "-d"), None,
         False),
        ("implicit FTPS garbage flood", BUDGET, ftp("kq-ftps://127.0.0.5:990/x", "-s"), None, False),
        ("SFTP pre-identification flood", BUDGET, ftp("kq-sftp://127.0.0.1:%d/x" % chatter_port), None, False),
        ("SSH pre-identification flood", BUDGET, ssh("127.0.0.1:%d" % chatter_port), None, False),
        ("SSH identification one byte per 0.5 s", BUDGET, ssh("127.0.0.1:%d" % drip_port), None, False),
        ("FTP, name service never answers", BUDGET, with_dns + ftp("kq-ftp://silent.qel.test:2121/x"), None,
         False),
        ("SSH, name service never answers", BUDGET, with_dns + ssh("silent.qel.test:2222"), None, False),
        ("ftp_monitor, input stalls mid-line", INPUT_LIMIT, monitor("ftp_monitor"), partial, True),
        ("ssh_monitor, input stalls mid-line", INPUT_LIMIT, monitor("ssh_monitor"), partial, True),
        ("ftp_monitor, 1 MiB line", INPUT_LIMIT, monitor("ftp_monitor"), partial + "x" * (1 << 20), False),
        ("ssh_monitor, 1 MiB line", INPUT_LIMIT, monitor("ssh_monitor"), partial + "x" * (1 << 20), False),
    ]
    # Standard output and error as an agent or a shell may hand them over: status 2 whenever the document cannot
    # go out, and no run longer than its budget plus the document's grace.
    edge_budget = BUDGET + DOCUMENT_GRACE
    flood_ftp = ftp("kq-ftp://127.0.0.1:%d/x" % flood_port, "-d")
    drip_ssh = ssh("127.0.0.1:%d" % drip_port)
    cases += [
        ("FTP flood -d, stderr full", edge_budget, flood_ftp, None, ("read", "full")),
        ("SSH drip, stderr full", edge_budget, drip_ssh, None, ("read", "full")),
        ("FTP flood -d, stdout full", edge_budget, flood_ftp, None, ("full", "read")),
        ("SSH drip, stdout full", edge_budget, drip_ssh, None, ("full", "read")),
        ("FTP flood -d, stdout closed", edge_budget, flood_ftp, None, ("closed", "read")),
        ("SSH drip, stdout and stderr closed", edge_budget, drip_ssh, None, ("closed", "closed")),
    ]
    print("name-service rows: the wrapper's own %.2f s is taken off" % wrapper_cost)
    print("output-edge rows: the budget includes the document's grace of %.0f s" % DOCUMENT_GRACE)
    print("%-40s %7s %23s %9s  %s" % ("case", "budget", "wall s (min/median/max)", "log bytes", "result"))
    try:
        for name, budget, argv, stdin_text, stall in cases:
            if isinstance(stall, tuple):
                results = [run_with_edges(argv, *stall) for _ in range(RUNS)]
            else:
                results = [run_once(argv, stdin_text, stall) for _ in range(RUNS)]
            walls = [wall - (wrapper_cost if argv[0] == with_dns[0] else 0) for wall, _, _ in results]
            keys = sorted({key for _, key, _ in results})
            print("%-40s %6.1fs %7.2f /%6.2f /%6.2f %9d  %s" % (
                name, budget, min(walls), statistics.median(walls), max(walls), max(r[2] for r in results),
                ", ".join(keys)), flush=True)
    finally:
        for fake in (flood, tls_flood, chatter, drip, dns):
            fake.terminate()


if __name__ == "__main__":
    main()
