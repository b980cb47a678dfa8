/*
 * Runs scripts/validate-documents as one child process and talks to it over two pipes: one request
 * line goes out per document and one answer line comes back. The constructor starts the child,
 * Problems sends a request and reads its answer, and the destructor closes the request pipe and
 * waits for the child to end.
 */
#include "TestSupport/DocumentValidator.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include "TestSupport/ProcessRunner.h"

namespace TestSupport
{
namespace
{
void MakePipe(int ends[2])
{
    // Close-on-exec keeps these pipe ends out of any later child; the copies that dup2 makes on
    // the validator's stdin and stdout lack the flag, so they survive execv.
    if (pipe2(ends, O_CLOEXEC) != 0)
    {
        throw std::runtime_error(std::string("pipe2 failed: ") + std::strerror(errno));
    }
}

std::FILE* Open(int fd, const char* mode)
{
    std::FILE* file = fdopen(fd, mode);
    if (file == nullptr)
    {
        close(fd);
        throw std::runtime_error(std::string("fdopen failed: ") + std::strerror(errno));
    }
    return file;
}
}  // namespace

DocumentValidator& DocumentValidator::Shared()
{
    static DocumentValidator validator;
    return validator;
}

DocumentValidator::DocumentValidator()
{
    // A validator that died must fail the check that talks to it, not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    // The argument strings are made before fork, so the child only has to dup2, execv and _exit.
    std::string script = SourcePath("scripts/validate-documents");
    std::string serve = "--serve";
    char* const argv[] = {script.data(), serve.data(), nullptr};
    int requests[2];
    int answers[2];
    MakePipe(requests);
    MakePipe(answers);
    m_pid = fork();
    if (m_pid == 0)
    {
        dup2(requests[0], STDIN_FILENO);
        dup2(answers[1], STDOUT_FILENO);
        execv(argv[0], argv);
        // Status 127 when execv fails; the parent's first request then fails or gets no answer.
        _exit(127);
    }
    // The parent closes the child's ends, so the child's exit shows up as end of file on the
    // answer pipe.
    close(requests[0]);
    close(answers[1]);
    if (m_pid < 0)
    {
        close(requests[1]);
        close(answers[0]);
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    }
    m_requests.reset(Open(requests[1], "w"));
    m_answers.reset(Open(answers[0], "r"));
}

DocumentValidator::~DocumentValidator()
{
    m_requests.reset();  // end of input ends the validator
    m_answers.reset();
    if (m_pid > 0)
    {
        waitpid(m_pid, nullptr, 0);
    }
}

std::string DocumentValidator::Problems(const std::string& schemaPath, const std::string& document)
{
    if (document.find('\n') != std::string::npos)
    {
        return "the document spans more than one line";
    }
    // A request is the schema path and the document separated by a tab, and a newline ends it,
    // which is why a multi-line document is refused first.
    const std::string request = schemaPath + "\t" + document + "\n";
    if (std::fwrite(request.data(), 1, request.size(), m_requests.get()) != request.size() ||
        std::fflush(m_requests.get()) != 0)
    {
        return "the validator is not running (scripts/validate-documents needs python3-jsonschema)";
    }
    std::string answer;
    char buffer[4096];
    // fgets reads at most 4095 characters at a time, so a long answer is collected over several
    // reads until its newline arrives.
    while (std::fgets(buffer, sizeof(buffer), m_answers.get()) != nullptr)
    {
        answer += buffer;
        if (!answer.empty() && answer.back() == '\n')
        {
            break;
        }
    }
    if (answer.empty() || answer.back() != '\n')
    {
        return "the validator stopped without an answer (scripts/validate-documents needs "
               "python3-jsonschema)";
    }
    answer.pop_back();
    return answer == "ok" ? "" : answer;
}
}  // namespace TestSupport
