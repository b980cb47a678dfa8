/*
 * Implements the JSON node interface on nlohmann::json. Each wrapper shares ownership of the whole
 * document and finds its own value through Node(), either by a direct pointer or, for elements
 * returned by PushBack, by the array and an index. Every public method resolves that value first,
 * throws XJsonError when it is gone or of the wrong kind, and runs library calls through
 * TranslatingLibraryErrors. Set and PushBack copy what they store, and the wrappers they return
 * point into the same document.
 */
#include "QelLibrary/Serialization/NlohmannJsonWrapper.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "QelLibrary/Serialization/XJsonError.h"

namespace QelLibrary::Serialization
{
namespace
{
using Json = nlohmann::json;

// Turns the JSON library's exceptions into XJsonError; the wrapper's own XJsonErrors pass unchanged.
template <typename Operation>
auto TranslatingLibraryErrors(const std::string& message, Operation&& operation) -> decltype(operation())
{
    // decltype(operation()) lets one helper wrap both value-returning lambdas and void ones such
    // as SetNull's.
    try
    {
        return operation();
    }
    catch (const Json::exception& error)
    {
        // The library's own text is kept as the detail next to the caller's context message.
        throw XJsonError(message, error.what());
    }
}
}  // namespace

NlohmannJsonWrapper::NlohmannJsonWrapper() : NlohmannJsonWrapper(Json::object()) {}

// The copy becomes the root of a new heap document and m_node points at that root, so m_array
// stays null.
NlohmannJsonWrapper::NlohmannJsonWrapper(const Json& value)
    : m_document(std::make_shared<Json>(value)), m_node(m_document.get())
{
}

NlohmannJsonWrapper::NlohmannJsonWrapper(std::shared_ptr<Json> document, Json* node)
    : m_document(std::move(document)), m_node(node)
{
    // Refusing null here means a wrapper built from a node pointer always has a value to resolve.
    if (m_node == nullptr)
    {
        throw XJsonError("Subnode provided is null.");
    }
}

// m_node stays null; this wrapper is resolved through the array on every access.
NlohmannJsonWrapper::NlohmannJsonWrapper(std::shared_ptr<Json> document, Json* array, std::size_t index)
    : m_document(std::move(document)), m_array(array), m_index(index)
{
}

// Returns the addressed value, or null when an array element no longer exists: a wrapper of index
// 2 whose array member was replaced by a one-element array finds 2 >= 1 and gets null.
Json* NlohmannJsonWrapper::Node() const
{
    if (m_array == nullptr)
    {
        return m_node;
    }
    // The array may have been replaced since this wrapper was handed out.
    if (!m_array->is_array() || m_index >= m_array->size())
    {
        return nullptr;
    }
    return &(*m_array)[m_index];
}

// A missing node and a node of another kind fail alike, with the caller's message.
Json& NlohmannJsonWrapper::ObjectNode(const std::string& notObjectMessage) const
{
    Json* node = Node();
    if (node == nullptr || !node->is_object())
    {
        throw XJsonError(notObjectMessage);
    }
    return *node;
}

// The member is held by address, which lasts across inserts into its object because the library's
// default object type is a std::map; the copied m_document keeps the tree alive after the parent
// wrapper is gone.
std::shared_ptr<NlohmannJsonWrapper> NlohmannJsonWrapper::WrapMember(Json& member) const
{
    return std::make_shared<NlohmannJsonWrapper>(m_document, &member);
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::TryGet(const std::string& key)
{
    return TranslatingLibraryErrors(
        "Error finding a JSON object at key: " + key,
        [&]
        {
            Json& node = ObjectNode(
                "Current node is not an object. No internal node exists to be retrieved at key: " + key);
            // find is used instead of operator[] so that a lookup never inserts an absent member.
            const auto member = node.find(key);
            return member == node.end() ? nullptr : WrapMember(*member);
        });
}

std::shared_ptr<const IJsonWrapper> NlohmannJsonWrapper::TryGet(const std::string& key) const
{
    return TranslatingLibraryErrors(
        "Error finding a JSON object in key: " + key,
        [&]
        {
            // ObjectNode is const but hands back a non-const reference, so the const overload
            // shares the lookup and only narrows the returned wrapper.
            Json& node = ObjectNode(
                "Current node is not an object. No internal node exists to be retrieved at key: " + key);
            const auto member = node.find(key);
            return member == node.end() ? nullptr : std::shared_ptr<const IJsonWrapper>(WrapMember(*member));
        });
}

template <typename Value>
void NlohmannJsonWrapper::ExtractInto(Value& value) const
{
    TranslatingLibraryErrors("Error in extracting value from node.",
                             [&]
                             {
                                 const Json* node = Node();
                                 if (node == nullptr)
                                 {
                                     throw XJsonError("Cannot extract value from node. Node does not exist.");
                                 }
                                 // get_to throws the library's type error when the kinds differ,
                                 // e.g. a string read as int64_t, and that error becomes an
                                 // XJsonError; numbers of another kind are converted by the
                                 // library, so 2.7 read as int64_t gives 2.
                                 node->get_to(value);
                             });
}

void NlohmannJsonWrapper::GetAs(bool& value) const
{
    ExtractInto(value);
}
void NlohmannJsonWrapper::GetAs(int64_t& value) const
{
    ExtractInto(value);
}
void NlohmannJsonWrapper::GetAs(uint64_t& value) const
{
    ExtractInto(value);
}
void NlohmannJsonWrapper::GetAs(double& value) const
{
    ExtractInto(value);
}
void NlohmannJsonWrapper::GetAs(std::string& value) const
{
    ExtractInto(value);
}

// Takes the value by value, so the rvalue Set overload moves a large string all the way into the
// document without a copy.
std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::SetValue(const std::string& key, Json value)
{
    return TranslatingLibraryErrors(
        "Error in setting value at key: " + key,
        [&]
        {
            // operator[] inserts the member when it is absent; an existing value of any kind is
            // replaced.
            Json& member = ObjectNode("Node is not an object. Error in setting value at key: " + key)[key];
            member = std::move(value);
            return std::shared_ptr<IJsonWrapper>(WrapMember(member));
        });
}

// Takes the whole string, so that characters after an embedded zero byte are kept.
std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::Set(const std::string& key, const std::string& value)
{
    // Json(value) copies the string, embedded zero bytes included.
    return SetValue(key, Json(value));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::Set(const std::string& key, std::string&& value)
{
    return SetValue(key, Json(std::move(value)));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::Set(const std::string& key, const char* value)
{
    // A null pointer is refused before it reaches the string conversion.
    if (value == nullptr)
    {
        throw XJsonError("null value provided instead of string for key: " + key);
    }
    return SetValue(key, Json(value));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::Set(const std::string& key, int64_t value)
{
    return SetValue(key, Json(value));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::Set(const std::string& key, uint64_t value)
{
    return SetValue(key, Json(value));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::Set(const std::string& key, double value)
{
    return SetValue(key, Json(value));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::Set(const std::string& key, bool value)
{
    return SetValue(key, Json(value));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::Set(const std::string& key,
                                                       const std::shared_ptr<const IJsonWrapper>& value)
{
    return TranslatingLibraryErrors(
        "Failed to set inner object at key: " + key,
        [&]
        {
            Json& node = ObjectNode("Current node is not an object. Error in setting value at key: " + key);
            if (!value)
            {
                throw XJsonError("Null object passed to set at key: " + key);
            }
            // Only wrappers of this class can be read; another implementation of the interface, or
            // a wrapper whose element is gone, gives "Invalid object".
            const auto* source = dynamic_cast<const NlohmannJsonWrapper*>(value.get());
            const Json* sourceNode = source == nullptr ? nullptr : source->Node();
            if (sourceNode == nullptr)
            {
                throw XJsonError("Invalid object passed to set at key: " + key);
            }
            // Copied before the member is touched: the source may be this node or lie inside the member.
            Json copy = *sourceNode;
            Json& member = node[key];
            member = std::move(copy);
            // The returned wrapper holds the member by address, like those of the scalar Set
            // overloads.
            return std::shared_ptr<IJsonWrapper>(WrapMember(member));
        });
}

void NlohmannJsonWrapper::SetNull(const std::string& key)
{
    TranslatingLibraryErrors("Failed to set value as null at key: " + key,
                             [&] { ObjectNode("Current node is not an object.")[key] = nullptr; });
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::PushBack(const std::string& key,
                                                            const std::shared_ptr<IJsonWrapper>& value)
{
    if (!value)
    {
        // Checked outside the translation: nothing has been touched yet.
        throw XJsonError("Cannot push null value at key: " + key);
    }
    return TranslatingLibraryErrors(
        "Value could not be pushed at key: " + key,
        [&]
        {
            Json& node =
                ObjectNode("Current node is not an object. Value could not be pushed at key: " + key);
            // Checked before anything changes so that a failed push leaves the document as it was.
            const auto existing = node.find(key);
            // E.g. a member "x": 5 throws here, while an absent or null "x" becomes a new array
            // below.
            if (existing != node.end() && !existing->is_null() && !existing->is_array())
            {
                throw XJsonError("Value can't be pushed. Node is not an array at key: " + key);
            }
            const auto* source = dynamic_cast<const NlohmannJsonWrapper*>(value.get());
            const Json* sourceNode = source == nullptr ? nullptr : source->Node();
            if (sourceNode == nullptr)
            {
                throw XJsonError("Invalid value passed to be pushed for key: " + key);
            }
            // The check above makes this operator[] insert only when the member is absent.
            Json& array = node[key];
            if (array.is_null())
            {
                array = Json::array();
            }
            // Copied before appending: the source may be an element of this very array.
            Json copy = *sourceNode;
            array.push_back(std::move(copy));
            // Returned in array-and-index form, because a later push_back may move the elements;
            // size() - 1 is the element just appended.
            return std::make_shared<NlohmannJsonWrapper>(m_document, &array, array.size() - 1);
        });
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::PushBack(const std::string& key, const std::string& value)
{
    // Each scalar PushBack wraps the value in a temporary one-value document and hands it to the
    // wrapper overload, which copies it in; the temporary is freed on return.
    return PushBack(key, std::make_shared<NlohmannJsonWrapper>(Json(value)));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::PushBack(const std::string& key, const char* value)
{
    if (value == nullptr)
    {
        throw XJsonError("null value provided instead of string for key: " + key);
    }
    return PushBack(key, std::make_shared<NlohmannJsonWrapper>(Json(value)));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::PushBack(const std::string& key, int64_t value)
{
    return PushBack(key, std::make_shared<NlohmannJsonWrapper>(Json(value)));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::PushBack(const std::string& key, uint64_t value)
{
    return PushBack(key, std::make_shared<NlohmannJsonWrapper>(Json(value)));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::PushBack(const std::string& key, double value)
{
    return PushBack(key, std::make_shared<NlohmannJsonWrapper>(Json(value)));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::PushBack(const std::string& key, bool value)
{
    return PushBack(key, std::make_shared<NlohmannJsonWrapper>(Json(value)));
}

std::shared_ptr<IJsonWrapper> NlohmannJsonWrapper::CreateEmptyObject(const std::string& key)
{
    return TranslatingLibraryErrors(
        "Unable to create empty object at key: " + key,
        [&]
        {
            // Replaces any existing value, an array or a string included, with {}.
            Json& member = ObjectNode(
                "Current node is not an object. Empty object could not be created at key: " + key)[key];
            member = Json::object();
            return std::shared_ptr<IJsonWrapper>(WrapMember(member));
        });
}

template <typename Check>
bool NlohmannJsonWrapper::CheckType(const char* failureMessage, Check check) const
{
    return TranslatingLibraryErrors(
        failureMessage,
        [&]
        {
            const Json* node = Node();
            // A vanished element throws rather than answering false, so "not of this type" and
            // "gone" stay distinct.
            if (node == nullptr)
            {
                throw XJsonError("Cannot perform type check on node. Node does not exist.");
            }
            return check(*node);
        });
}

bool NlohmannJsonWrapper::IsNull() const
{
    return CheckType("Unable to check if current node type is null.",
                     [](const Json& j) { return j.is_null(); });
}

bool NlohmannJsonWrapper::IsBool() const
{
    return CheckType("Unable to check if current node type is boolean.",
                     [](const Json& j) { return j.is_boolean(); });
}

bool NlohmannJsonWrapper::IsObject() const
{
    return CheckType("Unable to check if current node type is JSON object.",
                     [](const Json& j) { return j.is_object(); });
}

bool NlohmannJsonWrapper::IsArray() const
{
    return CheckType("Unable to check if current node type is JSON array.",
                     [](const Json& j) { return j.is_array(); });
}

bool NlohmannJsonWrapper::IsInt() const
{
    // is_number_integer is true for signed and unsigned integers alike, and false for 5.0.
    return CheckType("Unable to check if current node type is integer.",
                     [](const Json& j) { return j.is_number_integer(); });
}

bool NlohmannJsonWrapper::IsUnsigned() const
{
    return CheckType("Unable to check if current node type is unsigned integer.",
                     [](const Json& j) { return j.is_number_unsigned(); });
}

bool NlohmannJsonWrapper::IsDouble() const
{
    // is_number counts integers too, so a node holding 5 answers true here.
    return CheckType("Unable to check if current node type is a floating-point number.",
                     [](const Json& j) { return j.is_number(); });
}

bool NlohmannJsonWrapper::IsString() const
{
    return CheckType("Unable to check if current node type is string.",
                     [](const Json& j) { return j.is_string(); });
}

const Json& NlohmannJsonWrapper::ExistingNode(const char* missingMessage) const
{
    // Thrown before the translation wrapper; the message is the caller's own.
    const Json* node = Node();
    if (node == nullptr)
    {
        throw XJsonError(missingMessage);
    }
    return *node;
}

std::string NlohmannJsonWrapper::ToString() const
{
    const Json& node = ExistingNode("Cannot serialize JSON. Node does not exist.");
    return TranslatingLibraryErrors(
        "Error while serializing the JSON object. Verify if a non utf-8 string stored in JSON.",
        [&] { return node.dump(); });
}

// The library's own serializer with the settings of dump(), so that the bytes equal those of ToString.
void NlohmannJsonWrapper::WriteTo(std::ostream& stream) const
{
    const Json& node = ExistingNode("Cannot serialize JSON. Node does not exist.");
    TranslatingLibraryErrors(
        "Error while serializing the JSON object. Verify if a non utf-8 string stored in JSON.",
        [&]
        {
            // The indent character and the strict handler are dump()'s defaults, and dump(node,
            // false, false, 0) asks for no pretty printing, no ASCII escaping and no indent, so
            // the bytes equal ToString's.
            nlohmann::detail::serializer<Json> serializer(nlohmann::detail::output_adapter<char>(stream), ' ',
                                                          Json::error_handler_t::strict);
            serializer.dump(node, false, false, 0);
        });
}

void NlohmannJsonWrapper::Parse(const std::string& text)
{
    // The parser itself keeps its own stack, but converting, printing and destroying a document recurse once
    // per level: a deep document must be refused while it is read, before anything walks it.
    const auto refuseDeepNesting = [](int depth, Json::parse_event_t event, Json&)
    {
        const bool opensLevel =
            event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        // The callback's depth counts the levels already open, the top level being 0: among 65
        // nested arrays the 64th opens at depth 63 and is accepted, and the 65th opens at 64 and
        // is refused.
        if (opensLevel && depth >= MaxNestingDepth)
        {
            throw XJsonError("Failed to parse the input string. It nests deeper than " +
                             std::to_string(MaxNestingDepth) + " levels.");
        }
        // Returning true keeps every value; the callback only refuses, it never filters.
        return true;
    };
    Json parsed;
    try
    {
        parsed = Json::parse(text, refuseDeepNesting);
    }
    catch (const Json::exception&)
    {
        // Every library failure becomes this one message; the library's detail is not kept.
        throw XJsonError("Failed to parse the input string.");
    }
    // When this wrapper's array element has vanished, it becomes the root of a new document of its
    // own, detached from the old one; otherwise the value is replaced in place and every wrapper
    // of the same document sees it.
    Json* node = Node();
    if (node == nullptr)
    {
        m_document = std::make_shared<Json>(std::move(parsed));
        m_node = m_document.get();
        m_array = nullptr;
        return;
    }
    *node = std::move(parsed);
}
}  // namespace QelLibrary::Serialization
