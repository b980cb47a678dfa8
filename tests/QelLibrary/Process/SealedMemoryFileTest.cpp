#include "QelLibrary/Process/SealedMemoryFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using QelLibrary::Process::SealedMemoryFile;

namespace
{
std::string ReadAll(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(SealedMemoryFileTest, HoldsItsContentInMemoryOnlyAndSealedAgainstChange)
{
    const std::string content = "-----BEGIN OPENSSH PRIVATE KEY-----\nb3BlbnNzaC1rZXktdjE=\n";
    std::string path;
    {
        const SealedMemoryFile file("qel-key", content);
        path = file.GetPath();
        ASSERT_EQ(path.rfind("/proc/self/fd/", 0), 0u) << path;
        EXPECT_EQ(ReadAll(path), content);
        // Not a file of any file system on a disk: the link names the anonymous memory file.
        EXPECT_EQ(std::filesystem::read_symlink(path).string().rfind("/memfd:qel-key", 0), 0u);

        const int writer = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        errno = 0;
        EXPECT_EQ(::write(writer, "X", 1), -1);
        EXPECT_EQ(errno, EPERM);
        EXPECT_NE(::ftruncate(writer, 0), 0);
        EXPECT_NE(::ftruncate(writer, 4096), 0);
        // Nobody can lift the seals either.
        EXPECT_NE(::fcntl(writer, F_ADD_SEALS, 0), 0);
        ::close(writer);
        EXPECT_EQ(ReadAll(path), content);
        // A child started by the monitor does not inherit it.
        const int descriptor = std::stoi(path.substr(std::string("/proc/self/fd/").size()));
        EXPECT_NE(::fcntl(descriptor, F_GETFD) & FD_CLOEXEC, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SealedMemoryFileTest, HoldsAnEmptyContent)
{
    const SealedMemoryFile file("qel-empty", "");
    EXPECT_EQ(ReadAll(file.GetPath()), "");
}
}  // namespace
