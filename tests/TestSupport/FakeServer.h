#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport
{
// A scripted fake server (scripts/fakes.py) for what a real server cannot be made to do, running as a
// child process on a loopback port. Modes (see scripts/fakes.py for the details):
//   silent, ssh-ident-close, non-ssh-greeting, ftp-mute, ftp, ftp-no-size, drip, dns, dns-relay,
//   ssh-preident-flood, ssh-drip
// e.g. FakeServer fake("ftp", {"--reply", "STOR=552"}); then connect to 127.0.0.1:fake.Port().
// It is stopped when destroyed, and ends by itself after `lifetimeSeconds` in any case.
class FakeServer
{
public:
    // Starts the fake on `host` with a port of the system's choice and waits until it listens.
    // Throws std::runtime_error (with the fake's log) when it does not start within 10 s.
    FakeServer(const std::string& mode, const std::vector<std::string>& arguments = {},
               const std::string& host = "127.0.0.1", int lifetimeSeconds = 60);
    ~FakeServer();
    FakeServer(const FakeServer&) = delete;
    FakeServer& operator=(const FakeServer&) = delete;

    std::uint16_t Port() const { return m_port; }
    const std::string& Host() const { return m_host; }
    // What the fake wrote to its standard error so far: one line per command or query received.
    std::string Log() const;

private:
    void Stop();

    std::string m_host;
    std::string m_logPath;
    pid_t m_pid = -1;
    std::uint16_t m_port = 0;
};
}  // namespace TestSupport
