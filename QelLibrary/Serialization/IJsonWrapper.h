#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

namespace QelLibrary::Serialization
{
// One node of a JSON document. Wrappers returned for members share ownership of the whole document.
// Every failure is an XJsonError.
class IJsonWrapper
{
public:
    static constexpr int MaxNestingDepth = 64;

    virtual ~IJsonWrapper() = default;

    // Null when the member is absent; throws when this node is not an object.
    virtual std::shared_ptr<IJsonWrapper> TryGet(const std::string& key) = 0;
    virtual std::shared_ptr<const IJsonWrapper> TryGet(const std::string& key) const = 0;

    virtual void GetAs(bool& value) const = 0;
    virtual void GetAs(int64_t& value) const = 0;
    virtual void GetAs(uint64_t& value) const = 0;
    virtual void GetAs(double& value) const = 0;
    virtual void GetAs(std::string& value) const = 0;

    // Each Set inserts the member or replaces its value and returns a wrapper of the member.
    virtual std::shared_ptr<IJsonWrapper> Set(const std::string& key, const std::string& value) = 0;
    // Takes the text over instead of copying it: captured output may be megabytes.
    virtual std::shared_ptr<IJsonWrapper> Set(const std::string& key, std::string&& value) = 0;
    virtual std::shared_ptr<IJsonWrapper> Set(const std::string& key, const char* value) = 0;
    virtual std::shared_ptr<IJsonWrapper> Set(const std::string& key, int64_t value) = 0;
    virtual std::shared_ptr<IJsonWrapper> Set(const std::string& key, uint64_t value) = 0;
    virtual std::shared_ptr<IJsonWrapper> Set(const std::string& key, double value) = 0;
    virtual std::shared_ptr<IJsonWrapper> Set(const std::string& key, bool value) = 0;
    // Stores a deep copy of `value`'s node.
    virtual std::shared_ptr<IJsonWrapper> Set(const std::string& key,
                                              const std::shared_ptr<const IJsonWrapper>& value) = 0;
    virtual void SetNull(const std::string& key) = 0;

    // Each PushBack appends to the array member `key` (created when absent or null) and returns the new
    // element.
    virtual std::shared_ptr<IJsonWrapper> PushBack(const std::string& key,
                                                   const std::shared_ptr<IJsonWrapper>& value) = 0;
    virtual std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, const std::string& value) = 0;
    virtual std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, const char* value) = 0;
    virtual std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, int64_t value) = 0;
    virtual std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, uint64_t value) = 0;
    virtual std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, double value) = 0;
    virtual std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, bool value) = 0;

    virtual std::shared_ptr<IJsonWrapper> CreateEmptyObject(const std::string& key) = 0;

    virtual bool IsNull() const = 0;
    virtual bool IsBool() const = 0;
    virtual bool IsObject() const = 0;
    virtual bool IsArray() const = 0;
    // Signed or unsigned integer.
    virtual bool IsInt() const = 0;
    // An integer written without a minus sign.
    virtual bool IsUnsigned() const = 0;
    // Any number, integral or not.
    virtual bool IsDouble() const = 0;
    virtual bool IsString() const = 0;

    // Compact JSON, members in ascending byte order of their names.
    virtual std::string ToString() const = 0;
    // The same text as ToString, written to `stream` piece by piece instead of being built whole in memory.
    virtual void WriteTo(std::ostream& stream) const = 0;
    // Replaces this node's value by exactly one JSON value parsed from `text`; a value nested deeper than
    // MaxNestingDepth objects and arrays is refused.
    virtual void Parse(const std::string& text) = 0;
};
}  // namespace QelLibrary::Serialization
