/*
 * Validates and normalizes the parts of a target URL: a non-empty host, a scheme limited to
 * letters, digits, '+', '-' and '.', an optional decimal port from 1 to 65535, and a path that
 * starts with '/'. The port text is parsed once and the stored string is rebuilt from the number,
 * so "0080" is kept as 80 and "80". Equality compares the port number, not its text.
 */
#include "QelLibrary/Networking/UrlComponents.h"

#include <algorithm>
#include <stdexcept>

#include "QelLibrary/QelDomain/XBrokenInvariantsError.h"

namespace QelLibrary::Networking
{
namespace
{
const std::string PortRangePrefix = "UrlComponents: Port must be a number between 1 and 65'535. ";
constexpr unsigned long MaxPortNumber = 65535;

bool IsAsciiDigit(char character)
{
    return character >= '0' && character <= '9';
}

bool IsSchemeCharacter(char character)
{
    const bool isLetter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
    return isLetter || IsAsciiDigit(character) || character == '+' || character == '-' || character == '.';
}

void EnsureValidScheme(const std::string& scheme)
{
    // all_of is true for an empty scheme, so the empty scheme passed by the host-only constructor
    // is accepted.
    if (!std::all_of(scheme.begin(), scheme.end(), IsSchemeCharacter))
    {
        throw XBrokenInvariantsError("Scheme contains invalid characters: " + scheme);
    }
}

unsigned long ParsePortNumber(const std::string& port)
{
    try
    {
        // std::invalid_argument and std::out_of_range both derive from logic_error; for example,
        // twenty nines exceed unsigned long and end up here.
        return std::stoul(port);
    }
    catch (const std::logic_error& error)
    {
        throw XBrokenInvariantsError(PortRangePrefix + error.what() + " Provided port: " + port);
    }
}
}  // namespace

UrlComponents::UrlComponents(const std::string& host) : UrlComponents("", host, "", "") {}

UrlComponents::UrlComponents(const std::string& scheme, const std::string& host, const std::string& port)
    : UrlComponents(scheme, host, port, "")
{
}

UrlComponents::UrlComponents(const std::string& scheme, const std::string& host, const std::string& port,
                             const std::string& path)
    : m_scheme(scheme), m_host(host), m_absolutePath(path)
{
    if (m_host.empty())
    {
        throw XBrokenInvariantsError("Host cannot be empty.");
    }
    EnsureValidScheme(m_scheme);
    // An empty port leaves the number at 0 and the string empty.
    if (!port.empty())
    {
        EnsureValidPortNumber(port);
        // This cannot throw or truncate, because the text was just checked to be a number from 1
        // to 65535.
        m_portAsNumber = static_cast<uint16_t>(std::stoul(port));
        m_portAsString = std::to_string(m_portAsNumber);
    }
    // For example, "index.html" becomes "/index.html"; an empty path stays empty.
    if (!m_absolutePath.empty() && m_absolutePath.front() != '/')
    {
        m_absolutePath.insert(m_absolutePath.begin(), '/');
    }
}

bool UrlComponents::operator==(const UrlComponents& other) const
{
    // m_portAsString is not compared, since it is derived from m_portAsNumber.
    return m_host == other.m_host && m_scheme == other.m_scheme && m_portAsNumber == other.m_portAsNumber &&
           m_absolutePath == other.m_absolutePath;
}

void EnsureValidPortNumber(const std::string& port)
{
    if (port.empty())
    {
        throw XBrokenInvariantsError("UrlComponents: Port cannot be empty.");
    }
    // Digits are checked before parsing, so stoul is never given the sign or leading spaces it
    // would otherwise accept.
    if (!std::all_of(port.begin(), port.end(), IsAsciiDigit))
    {
        throw XBrokenInvariantsError(PortRangePrefix + "Port contains non-digit characters. Value: (" + port +
                                     ")");
    }
    const unsigned long number = ParsePortNumber(port);
    // "0" and "65536" both fail here; the upper bound also keeps the later uint16_t cast exact.
    if (number == 0 || number > MaxPortNumber)
    {
        throw XBrokenInvariantsError(PortRangePrefix + "Port number out of range. Provided: " + port);
    }
}
}  // namespace QelLibrary::Networking
