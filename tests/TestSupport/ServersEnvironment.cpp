/*
 * Loads the servers' KEY=value file into a map and serves the values as strings or port numbers.
 * ServersTest loads the file in SetUp and skips the test when it is absent; Servers() calls
 * value(), which throws std::bad_optional_access if no environment was loaded.
 */
#include "TestSupport/ServersEnvironment.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace TestSupport
{
namespace
{
std::string Unquoted(const std::string& value)
{
    // Strips only a matching pair of single quotes around the whole value: "'a b'" becomes "a b",
    // while "'" and double-quoted values stay as written.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
    {
        return value.substr(1, value.size() - 2);
    }
    return value;
}
}  // namespace

std::optional<ServersEnvironment> ServersEnvironment::Load()
{
    const char* path = std::getenv("QEL_SERVERS_ENV");
    if (path == nullptr || *path == '\0')
    {
        return std::nullopt;
    }
    return LoadFile(path);
}

std::optional<ServersEnvironment> ServersEnvironment::LoadFile(const std::string& path)
{
    std::ifstream file(path);
    if (!file)
    {
        return std::nullopt;
    }
    ServersEnvironment environment;
    std::string line;
    while (std::getline(file, line))
    {
        const auto equals = line.find('=');
        // The key is everything before the first '=', so "A=b=c" gives A the value "b=c". Nothing
        // is trimmed, and a later line with the same key overwrites an earlier one.
        if (line.empty() || line.front() == '#' || equals == std::string::npos)
        {
            continue;
        }
        environment.m_values[line.substr(0, equals)] = Unquoted(line.substr(equals + 1));
    }
    return environment;
}

const std::string& ServersEnvironment::Get(const std::string& key) const
{
    const auto found = m_values.find(key);
    if (found == m_values.end())
    {
        throw std::out_of_range("The servers' environment file has no " + key + ".");
    }
    return found->second;
}

std::uint16_t ServersEnvironment::Port(const std::string& key) const
{
    const std::string& text = Get(key);
    std::size_t used = 0;
    unsigned long number = 0;
    try
    {
        // stoul's std::invalid_argument and std::out_of_range both derive from std::logic_error;
        // setting used to 0 sends them to the single error below. Examples: "21x" uses 2 of 3
        // characters and is rejected, as are "0" and "65536".
        number = std::stoul(text, &used);
    }
    catch (const std::logic_error&)
    {
        used = 0;
    }
    if (used == 0 || used != text.size() || number == 0 || number > 65535)
    {
        throw std::out_of_range(key + " is not a port number: " + text);
    }
    return static_cast<std::uint16_t>(number);
}

void ServersTest::SetUp()
{
    m_servers = ServersEnvironment::Load();
    if (!m_servers)
    {
        // GTEST_SKIP returns from SetUp, leaving m_servers empty.
        GTEST_SKIP() << "The local test servers are not running (QEL_SERVERS_ENV is not set): "
                        "run scripts/test, or scripts/servers run -- COMMAND.";
    }
}

const ServersEnvironment& ServersTest::Servers() const
{
    return m_servers.value();
}
}  // namespace TestSupport
