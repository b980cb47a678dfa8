#pragma once

#include <string>

namespace TestSupport
{
// Private keys made with ssh-keygen for unit tests, once per test program, in a temporary directory removed
// when the program ends; never committed. Names: ed25519, ed25519-pass, ecdsa256, ecdsa384-pass, ecdsa521,
// ecdsa256-sec1, ecdsa256-sec1-pass, rsa, rsa-pkcs1, rsa-pkcs8-pass, dsa (a type the monitors refuse).
// The "-pass" keys are protected by GeneratedKeyPassphrase. Throws std::runtime_error when ssh-keygen fails.
inline constexpr char GeneratedKeyPassphrase[] = "unit test passphrase";

std::string GeneratedKeyPath(const std::string& name);
std::string GeneratedKeyText(const std::string& name);
// The whole content of a text file; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);
}  // namespace TestSupport
