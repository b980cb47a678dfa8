#pragma once

namespace Ssh::Libssh2
{
// Keeps libssh2 initialised for as long as it lives; libssh2 counts initialisations, so owners may nest.
class Libssh2Library
{
public:
    Libssh2Library();
    ~Libssh2Library();
    Libssh2Library(const Libssh2Library&) = delete;
    Libssh2Library& operator=(const Libssh2Library&) = delete;
};
}  // namespace Ssh::Libssh2
