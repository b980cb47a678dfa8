/*
 * Makes SSH keys with ssh-keygen on demand from a fixed table of named recipes and stores them in
 * one temporary directory kept for the whole test program. GeneratedKeyPath and GeneratedKeyText
 * return a key's path or its text. A key is generated the first time its name is asked for, and
 * its file is reused afterwards.
 */
#include "GeneratedKeys.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "ProcessRunner.h"

namespace TestSupport
{
namespace
{
struct KeyRecipe
{
    std::string type;
    std::string bits;    // empty: the type's default
    std::string format;  // empty: OpenSSH
    bool protectedByPassphrase;
};

// These names are the only ones GeneratedKeyPath accepts; map::at throws std::out_of_range for any
// other.
const std::map<std::string, KeyRecipe>& KeyRecipes()
{
    static const std::map<std::string, KeyRecipe> recipes = {
        {"ed25519", {"ed25519", "", "", false}},
        {"ed25519-pass", {"ed25519", "", "", true}},
        {"ecdsa256", {"ecdsa", "256", "", false}},
        {"ecdsa384-pass", {"ecdsa", "384", "", true}},
        {"ecdsa521", {"ecdsa", "521", "", false}},
        {"ecdsa256-sec1", {"ecdsa", "256", "PEM", false}},
        {"ecdsa256-sec1-pass", {"ecdsa", "256", "PEM", true}},
        {"rsa", {"rsa", "2048", "", false}},
        {"rsa-pkcs1", {"rsa", "2048", "PEM", false}},
        {"rsa-pkcs8-pass", {"rsa", "2048", "PKCS8", true}},
        {"dsa", {"dsa", "", "", false}},
    };
    return recipes;
}

// The directory lives as long as the test program.
class KeyDirectory
{
public:
    KeyDirectory()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "qel-keys.XXXXXX").string();
        // mkdtemp replaces the XXXXXX in `pattern` in place, so the same string then holds the
        // directory's path.
        if (::mkdtemp(pattern.data()) == nullptr)
        {
            throw std::runtime_error("cannot create a directory for the test keys");
        }
        m_path = pattern;
    }
    KeyDirectory(const KeyDirectory&) = delete;
    KeyDirectory& operator=(const KeyDirectory&) = delete;
    ~KeyDirectory()
    {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const KeyDirectory& Directory()
{
    static const KeyDirectory directory;
    return directory;
}
}  // namespace

std::string GeneratedKeyPath(const std::string& name)
{
    const KeyRecipe& recipe = KeyRecipes().at(name);
    const std::string path = Directory().Path() + "/" + name;
    // An existing file is returned as it is, so each key is generated at most once per directory
    // and its text stays the same across tests.
    if (std::filesystem::exists(path))
    {
        return path;
    }
    // A passphrase-protected recipe gets GeneratedKeyPassphrase and the others an empty -N value,
    // which makes ssh-keygen write the key unencrypted.
    std::vector<std::string> argv = {
        "ssh-keygen", "-q",
        "-t",         recipe.type,
        "-f",         path,
        "-C",         "qel-unit-test",
        "-N",         recipe.protectedByPassphrase ? GeneratedKeyPassphrase : ""};
    if (!recipe.bits.empty())
    {
        argv.insert(argv.end(), {"-b", recipe.bits});
    }
    if (!recipe.format.empty())
    {
        argv.insert(argv.end(), {"-m", recipe.format});
    }
    const ProcessResult result = RunProcess(argv);
    // A failed ssh-keygen throws, with its standard error as the reason.
    if (result.exitCode != 0)
    {
        throw std::runtime_error("ssh-keygen could not make the key " + name + ": " + result.standardError);
    }
    return path;
}

std::string GeneratedKeyText(const std::string& name)
{
    return ReadTextFile(GeneratedKeyPath(name));
}

std::string ReadTextFile(const std::string& path)
{
    // A file that cannot be opened yields empty text rather than an exception.
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
}  // namespace TestSupport
