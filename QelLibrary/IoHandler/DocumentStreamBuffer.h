#pragma once

#include <streambuf>
#include <vector>

#include "QelLibrary/QelDomain/Deadline.h"

namespace QelLibrary::IoHandler
{
// The result document's way to its descriptor (standard output): text is buffered and goes out through
// WriteBefore, every piece bounded by the write limit. Once a piece misses the limit or the descriptor fails,
// the rest is discarded and every later write and flush fails, so the stream reports the document as not
// written and the run ends by its limit instead of in a blocked write.
class DocumentStreamBuffer : public std::streambuf
{
public:
    // `usable` false: every write fails (a standard output that was closed when the process started and now
    // only holds /dev/null's place).
    DocumentStreamBuffer(int descriptor, const QelDomain::Deadline& limit, bool usable);

    void SetLimit(const QelDomain::Deadline& limit) { m_limit = limit; }

protected:
    int_type overflow(int_type character) override;
    int sync() override;

private:
    bool Drain();

    int m_descriptor;
    QelDomain::Deadline m_limit;
    bool m_failed;
    std::vector<char> m_buffer;
};
}  // namespace QelLibrary::IoHandler
