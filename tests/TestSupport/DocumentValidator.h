#pragma once

#include <sys/types.h>
#include <cstdio>
#include <memory>
#include <string>

namespace TestSupport
{
// Checks documents against a JSON Schema with scripts/validate-documents, started once and kept running:
// loading the validator costs far more than checking one document, and a test program checks hundreds.
class DocumentValidator
{
public:
    // The validator shared by every test of this process, started on first use.
    static DocumentValidator& Shared();

    // Empty when `document` (one line of JSON) validates against the schema file, else what is wrong.
    std::string Problems(const std::string& schemaPath, const std::string& document);

    ~DocumentValidator();
    DocumentValidator(const DocumentValidator&) = delete;
    DocumentValidator& operator=(const DocumentValidator&) = delete;

private:
    DocumentValidator();

    struct FileCloser
    {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> m_requests;
    std::unique_ptr<std::FILE, FileCloser> m_answers;
    pid_t m_pid = -1;
};
}  // namespace TestSupport
