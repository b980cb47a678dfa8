// Any bytes a server or a user may send, on their way into a result document.
#include "FuzzSupport.h"
#include "QelLibrary/Serialization/MonitorResultDocument.h"
#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"
#include "QelLibrary/StringUtilities/Utf8Repair.h"

namespace
{
using QelLibrary::StringUtilities::IsWellFormedUtf8;
using QelLibrary::StringUtilities::ReplaceInvalidUtf8;

[[noreturn]] void ReportBrokenRepair(const char* what)
{
    std::fprintf(stderr, "==UTF-8 REPAIR== %s\n", what);
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string text = Fuzz::AsText(data, size);
    Fuzz::ExpectOnly<>::Run(
        [&]
        {
            const std::string repaired = ReplaceInvalidUtf8(text);
            if (!IsWellFormedUtf8(repaired))
            {
                ReportBrokenRepair("the repaired text is not well-formed");
            }
            if (IsWellFormedUtf8(text) && repaired != text)
            {
                ReportBrokenRepair("well-formed text was changed");
            }
            if (ReplaceInvalidUtf8(repaired) != repaired)
            {
                ReportBrokenRepair("repairing twice changed the text again");
            }
            // The JSON library checks UTF-8 on its own when it writes: the document must never refuse.
            std::shared_ptr<QelLibrary::Serialization::IJsonWrapper> document;
            QelLibrary::Serialization::NlohmannJsonWrapperFactory().Create(document);
            QelLibrary::Serialization::SetIfNotEmpty(*document, "details", text);
            document->ToString();
        });
    return 0;
}
