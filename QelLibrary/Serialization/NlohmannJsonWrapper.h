/*
 * Declares the nlohmann::json implementation of IJsonWrapper. A wrapper holds a shared owner of
 * the document's root and addresses its own value either by a direct pointer (roots and object
 * members) or by an array pointer plus index (elements returned by PushBack). The private helpers
 * resolve that address, check that it still exists and has the needed kind, and wrap members so
 * that they share the same document.
 */
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>

#include "QelLibrary/Serialization/IJsonWrapper.h"

namespace QelLibrary::Serialization
{
class NlohmannJsonWrapper : public IJsonWrapper
{
public:
    // A new document holding an empty object.
    NlohmannJsonWrapper();
    // A new document holding a copy of `value`.
    explicit NlohmannJsonWrapper(const nlohmann::json& value);
    // A node inside an existing document.
    NlohmannJsonWrapper(std::shared_ptr<nlohmann::json> document, nlohmann::json* node);
    // Element `index` of `array`. It is found again through the array on every access, because appending to
    // the array may move its elements, while the array itself, a member of an object, stays where it is.
    NlohmannJsonWrapper(std::shared_ptr<nlohmann::json> document, nlohmann::json* array, std::size_t index);

    std::shared_ptr<IJsonWrapper> TryGet(const std::string& key) override;
    std::shared_ptr<const IJsonWrapper> TryGet(const std::string& key) const override;

    void GetAs(bool& value) const override;
    void GetAs(int64_t& value) const override;
    void GetAs(uint64_t& value) const override;
    void GetAs(double& value) const override;
    void GetAs(std::string& value) const override;

    std::shared_ptr<IJsonWrapper> Set(const std::string& key, const std::string& value) override;
    std::shared_ptr<IJsonWrapper> Set(const std::string& key, std::string&& value) override;
    std::shared_ptr<IJsonWrapper> Set(const std::string& key, const char* value) override;
    std::shared_ptr<IJsonWrapper> Set(const std::string& key, int64_t value) override;
    std::shared_ptr<IJsonWrapper> Set(const std::string& key, uint64_t value) override;
    std::shared_ptr<IJsonWrapper> Set(const std::string& key, double value) override;
    std::shared_ptr<IJsonWrapper> Set(const std::string& key, bool value) override;
    std::shared_ptr<IJsonWrapper> Set(const std::string& key,
                                      const std::shared_ptr<const IJsonWrapper>& value) override;
    void SetNull(const std::string& key) override;

    std::shared_ptr<IJsonWrapper> PushBack(const std::string& key,
                                           const std::shared_ptr<IJsonWrapper>& value) override;
    std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, const std::string& value) override;
    std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, const char* value) override;
    std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, int64_t value) override;
    std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, uint64_t value) override;
    std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, double value) override;
    std::shared_ptr<IJsonWrapper> PushBack(const std::string& key, bool value) override;

    std::shared_ptr<IJsonWrapper> CreateEmptyObject(const std::string& key) override;

    bool IsNull() const override;
    bool IsBool() const override;
    bool IsObject() const override;
    bool IsArray() const override;
    bool IsInt() const override;
    bool IsUnsigned() const override;
    bool IsDouble() const override;
    bool IsString() const override;

    std::string ToString() const override;
    void WriteTo(std::ostream& stream) const override;
    void Parse(const std::string& text) override;

private:
    // The addressed value, or null when an element's index no longer exists in its array.
    nlohmann::json* Node() const;
    const nlohmann::json& ExistingNode(const char* missingMessage) const;
    nlohmann::json& ObjectNode(const std::string& notObjectMessage) const;
    // A wrapper of `member` sharing this wrapper's document.
    std::shared_ptr<NlohmannJsonWrapper> WrapMember(nlohmann::json& member) const;
    // Stores a scalar at `key`, replacing what is there, and wraps the member.
    std::shared_ptr<IJsonWrapper> SetValue(const std::string& key, nlohmann::json value);
    template <typename Value>
    void ExtractInto(Value& value) const;
    template <typename Check>
    bool CheckType(const char* failureMessage, Check check) const;

    // Shared with every wrapper handed out from the same document; Parse on a vanished element
    // replaces it with a new document.
    std::shared_ptr<nlohmann::json> m_document;
    // Set for roots and object members; null while the wrapper addresses an array element.
    nlohmann::json* m_node = nullptr;
    // Non-null only for array-element wrappers; Node() then ignores m_node.
    nlohmann::json* m_array = nullptr;
    // Position in *m_array; meaningful only while m_array is set.
    std::size_t m_index = 0;
};
}  // namespace QelLibrary::Serialization
