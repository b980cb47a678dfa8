/*
 * Buffers the result document in a 64 KiB put area and sends it out through WriteBefore, under the
 * current limit, whenever the area fills or the stream syncs. A failure stays recorded in
 * m_failed, and every later drain drops its bytes.
 */
#include "QelLibrary/IoHandler/DocumentStreamBuffer.h"

#include "QelLibrary/IoHandler/BoundedWrite.h"

namespace QelLibrary::IoHandler
{
namespace
{
constexpr std::size_t kBufferSize = 64 * 1024;
}  // namespace

DocumentStreamBuffer::DocumentStreamBuffer(int descriptor, const QelDomain::Deadline& limit, bool usable)
    : m_descriptor(descriptor), m_limit(limit), m_failed(!usable), m_buffer(kBufferSize)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

DocumentStreamBuffer::int_type DocumentStreamBuffer::overflow(int_type character)
{
    if (!Drain())
    {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(character, traits_type::eof()))
    {
        *pptr() = traits_type::to_char_type(character);
        pbump(1);
    }
    return traits_type::not_eof(character);
}

int DocumentStreamBuffer::sync()
{
    return Drain() ? 0 : -1;
}

bool DocumentStreamBuffer::Drain()
{
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    if (!m_failed && size > 0)
    {
        m_failed = WriteBefore(m_descriptor, pbase(), size, m_limit) != size;
    }
    // The put area is reset even after a failure, so the stream keeps taking text into the buffer
    // and dropping it; overflow still returns eof, so its character is not stored.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return !m_failed;
}
}  // namespace QelLibrary::IoHandler
