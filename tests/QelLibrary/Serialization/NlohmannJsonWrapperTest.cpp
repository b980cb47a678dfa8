/*
 * Tests NlohmannJsonWrapper, the IJsonWrapper built on nlohmann::json. It covers building
 * documents with Set, SetNull, PushBack and CreateEmptyObject, strict and depth-limited parsing,
 * type checks, typed reads, and the exact XJsonError messages. Wrappers handed out for members or
 * array elements point into the same document as the root. Changes made through any of them show
 * in the others, and the document stays alive after the root wrapper is released. The factory and
 * the provider that hands it out are checked at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "QelLibrary/Serialization/NlohmannJsonWrapper.h"
#include "QelLibrary/Serialization/NlohmannJsonWrapperFactory.h"
#include "QelLibrary/Serialization/SerializationLibraryFactoryProvider.h"
#include "QelLibrary/Serialization/XJsonError.h"
#include "TestSupport/ThrowsWithMessage.h"

using QelLibrary::Serialization::IJsonWrapper;
using QelLibrary::Serialization::NlohmannJsonWrapper;
using QelLibrary::Serialization::NlohmannJsonWrapperFactory;
using QelLibrary::Serialization::SerializationLibraryFactoryProvider;
using QelLibrary::Serialization::XJsonError;
using TestSupport::ThrowsWithMessage;

namespace
{
// Gives a new wrapper that has parsed the text, seen through the interface.
std::shared_ptr<IJsonWrapper> Parsed(const std::string& text)
{
    auto wrapper = std::make_shared<NlohmannJsonWrapper>();
    wrapper->Parse(text);
    return wrapper;
}

// Returns the XJsonError's message, or a marker if nothing was thrown; any other exception type
// escapes and fails the test.
std::string MessageOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const XJsonError& error)
    {
        return error.what();
    }
    return "<nothing thrown>";
}

TEST(NlohmannJsonWrapperTest, WritesCompactJsonWithMembersInByteOrder)
{
    NlohmannJsonWrapper root;
    // Besides the byte order, the expected string shows that -7 and the full 64-bit maximum are
    // written exactly.
    root.Set("b", int64_t{-7});
    root.Set("a", uint64_t{18446744073709551615u});
    root.Set("\xC3\xA9t\xC3\xA9", "caf\xC3\xA9");
    root.Set("B", true);
    auto inner = root.CreateEmptyObject("inner");
    inner->Set("z", 1.5);
    inner->SetNull("n");
    root.Set("text", std::string("x\"y"));

    // Members come out sorted by bytes: "B" (0x42) before "a" and "b", and the key starting with
    // 0xC3 comes last. The string is compact, with no spaces.
    EXPECT_EQ(root.ToString(),
              "{\"B\":true,\"a\":18446744073709551615,\"b\":-7,"
              "\"inner\":{\"n\":null,\"z\":1.5},\"text\":\"x\\\"y\",\"\xC3\xA9t\xC3\xA9\":\"caf\xC3\xA9\"}");
}

TEST(NlohmannJsonWrapperTest, SetReplacesAnExistingMember)
{
    NlohmannJsonWrapper root;
    root.Set("a", int64_t{1});
    // The second Set replaces the value, and CreateEmptyObject on an existing member resets it to
    // {}.
    root.Set("a", int64_t{2});
    root.CreateEmptyObject("o")->Set("x", true);
    root.CreateEmptyObject("o");
    EXPECT_EQ(root.ToString(), "{\"a\":2,\"o\":{}}");
}

TEST(NlohmannJsonWrapperTest, StringKeepsCharactersAfterAnEmbeddedZeroByte)
{
    NlohmannJsonWrapper root;
    root.Set("s", std::string("a\0b", 3));
    EXPECT_EQ(root.ToString(), "{\"s\":\"a\\u0000b\"}");
}

TEST(NlohmannJsonWrapperTest, InvalidUtf8FailsToSerializeWithLibraryText)
{
    NlohmannJsonWrapper root;
    // Set accepts the invalid bytes; only ToString fails, and its message begins with the
    // wrapper's text followed by the library's type_error.316.
    root.Set("bad", "\xFF\xFE");
    const std::string message = MessageOf([&] { root.ToString(); });
    EXPECT_EQ(message.rfind("Error while serializing the JSON object. Verify if a non utf-8 string stored in "
                            "JSON.. [Extra] [json.exception.type_error.316]",
                            0),
              0u)
        << message;
}

struct TypeCase
{
    std::string text;
    // The expected answer of every type predicate for one parsed text.
    bool isNull, isBool, isObject, isArray, isInt, isUnsigned, isDouble, isString;
};

TEST(NlohmannJsonWrapperTest, ClassifiesParsedValues)
{
    // "5" counts as int, unsigned and double at once; "-5" is int and double but not unsigned.
    // "5.5" and "5e0" are only double, so the exponent form is never an integer.
    const std::vector<TypeCase> cases = {
        {"null", true, false, false, false, false, false, false, false},
        {"true", false, true, false, false, false, false, false, false},
        {"false", false, true, false, false, false, false, false, false},
        {"{}", false, false, true, false, false, false, false, false},
        {"[1]", false, false, false, true, false, false, false, false},
        {"5", false, false, false, false, true, true, true, false},
        {"-5", false, false, false, false, true, false, true, false},
        {"5.5", false, false, false, false, false, false, true, false},
        {"5e0", false, false, false, false, false, false, true, false},
        {"\"5\"", false, false, false, false, false, false, false, true},
    };
    for (const auto& c : cases)
    {
        const auto value = Parsed(c.text);
        EXPECT_EQ(value->IsNull(), c.isNull) << c.text;
        EXPECT_EQ(value->IsBool(), c.isBool) << c.text;
        EXPECT_EQ(value->IsObject(), c.isObject) << c.text;
        EXPECT_EQ(value->IsArray(), c.isArray) << c.text;
        EXPECT_EQ(value->IsInt(), c.isInt) << c.text;
        EXPECT_EQ(value->IsUnsigned(), c.isUnsigned) << c.text;
        EXPECT_EQ(value->IsDouble(), c.isDouble) << c.text;
        EXPECT_EQ(value->IsString(), c.isString) << c.text;
    }
}

TEST(NlohmannJsonWrapperTest, ParseIsStrict)
{
    // Empty and blank input, trailing text, comments, unclosed objects and single quotes all
    // throw. After each failure the wrapper still serializes as an empty object.
    for (const std::string text : {"", "   ", "{\"a\":1} x", "{\"a\":1 /* c */}", "// c\n{}", "{", "{'a':1}"})
    {
        NlohmannJsonWrapper wrapper;
        EXPECT_TRUE(
            ThrowsWithMessage<XJsonError>([&] { wrapper.Parse(text); }, "Failed to parse the input string."))
            << text;
        EXPECT_EQ(wrapper.ToString(), "{}") << text;
    }
    // Whitespace around and inside the value is accepted and dropped on output.
    EXPECT_EQ(Parsed(" \n{\"a\" : [1, 2]}\t ")->ToString(), "{\"a\":[1,2]}");
}

TEST(NlohmannJsonWrapperTest, ReadsTypedValuesOfMembers)
{
    const auto root = Parsed(R"({"b":true,"i":-3,"u":42,"d":2.25,"s":"t\u00e9xt"})");
    bool b = false;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    std::string s;
    root->TryGet("b")->GetAs(b);
    root->TryGet("i")->GetAs(i);
    root->TryGet("u")->GetAs(u);
    root->TryGet("d")->GetAs(d);
    root->TryGet("s")->GetAs(s);
    EXPECT_TRUE(b);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(u, 42u);
    EXPECT_EQ(d, 2.25);
    EXPECT_EQ(s, "t\xC3\xA9xt");
}

TEST(NlohmannJsonWrapperTest, ExtractingTheWrongKindCarriesLibraryText)
{
    // Reading a number as a string or as a bool fails with type_error.302 after the wrapper's
    // prefix.
    const auto number = Parsed("5");
    std::string text;
    bool flag = false;
    const std::string prefix =
        "Error in extracting value from node.. [Extra] [json.exception.type_error.302]";
    EXPECT_EQ(MessageOf([&] { number->GetAs(text); }).rfind(prefix, 0), 0u);
    EXPECT_EQ(MessageOf([&] { number->GetAs(flag); }).rfind(prefix, 0), 0u);
}

TEST(NlohmannJsonWrapperTest, TryGetReturnsNullForAbsentMemberAndThrowsOffObjects)
{
    const auto root = Parsed(R"({"a":{"b":1},"list":[1]})");
    // A missing member gives nullptr through both the const and the non-const TryGet.
    EXPECT_EQ(root->TryGet("missing"), nullptr);
    const std::shared_ptr<const IJsonWrapper> constRoot = root;
    EXPECT_EQ(constRoot->TryGet("missing"), nullptr);
    ASSERT_NE(constRoot->TryGet("a"), nullptr);
    EXPECT_EQ(constRoot->TryGet("a")->ToString(), "{\"b\":1}");

    const auto list = root->TryGet("list");
    const std::string expected =
        "Current node is not an object. No internal node exists to be retrieved at key: k";
    // TryGet on an array throws instead of returning nullptr, in both overloads.
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { list->TryGet("k"); }, expected));
    const std::shared_ptr<const IJsonWrapper> constList = list;
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { constList->TryGet("k"); }, expected));
}

TEST(NlohmannJsonWrapperTest, MemberWrappersShareAndKeepTheDocument)
{
    // The wrapper returned for "inner" and the one later found with TryGet refer to the same node.
    // A change through either shows in the other.
    std::shared_ptr<IJsonWrapper> inner;
    std::shared_ptr<IJsonWrapper> root = std::make_shared<NlohmannJsonWrapper>();
    inner = root->CreateEmptyObject("inner");
    inner->Set("x", int64_t{1});
    EXPECT_EQ(root->ToString(), "{\"inner\":{\"x\":1}}");
    root->TryGet("inner")->Set("y", false);
    root.reset();
    // After the root wrapper is released, the inner wrapper still holds the document.
    EXPECT_EQ(inner->ToString(), "{\"x\":1,\"y\":false}");
}

TEST(NlohmannJsonWrapperTest, PushBackBuildsArraysOfEveryKind)
{
    NlohmannJsonWrapper root;
    // The first push creates the array. A string, a C string, each number type, a bool and a
    // wrapper can all be appended.
    root.PushBack("list", "x");
    root.PushBack("list", std::string("y"));
    root.PushBack("list", int64_t{-1});
    root.PushBack("list", uint64_t{2});
    root.PushBack("list", 0.5);
    root.PushBack("list", true);
    root.PushBack("list", Parsed("{\"k\":[]}"));
    root.SetNull("fromNull");
    // A member holding null also becomes an array when pushed to.
    root.PushBack("fromNull", int64_t{0});
    EXPECT_EQ(root.ToString(), "{\"fromNull\":[0],\"list\":[\"x\",\"y\",-1,2,0.5,true,{\"k\":[]}]}");
}

TEST(NlohmannJsonWrapperTest, FailedPushLeavesDocumentUnchanged)
{
    NlohmannJsonWrapper root;
    root.Set("n", int64_t{3});
    // The three failing pushes are onto a non-array, of a null wrapper and of a null C string;
    // none of them changes the document.
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { root.PushBack("n", "x"); },
                                              "Value can't be pushed. Node is not an array at key: n"));
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { root.PushBack("a", std::shared_ptr<IJsonWrapper>()); },
                                              "Cannot push null value at key: a"));
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { root.PushBack("a", static_cast<const char*>(nullptr)); },
                                              "null value provided instead of string for key: a"));
    EXPECT_EQ(root.ToString(), "{\"n\":3}");
}

// Appending moves the elements of an array; wrappers handed out for earlier elements must still work.
TEST(NlohmannJsonWrapperTest, ElementWrappersSurviveLaterPushes)
{
    // Ninety-nine later pushes grow the array, yet writes through the wrappers for the first
    // element and its object still land there. substr(0, 33) compares only the start of the array.
    NlohmannJsonWrapper root;
    auto first = root.PushBack("steps", std::make_shared<NlohmannJsonWrapper>());
    auto firstMetrics = first->CreateEmptyObject("m");
    for (int64_t i = 1; i < 100; ++i)
    {
        root.PushBack("steps", i);
    }
    first->Set("name", "first");
    firstMetrics->Set("v", int64_t{7});
    EXPECT_EQ(root.TryGet("steps")->ToString().substr(0, 33), "[{\"m\":{\"v\":7},\"name\":\"first\"},1,2");
}

TEST(NlohmannJsonWrapperTest, WrapperOfAVanishedElementReportsMissingNode)
{
    NlohmannJsonWrapper root;
    // Replacing "list" with a number removes the element. Its wrapper then throws on type checks
    // and serialization, and Set and PushBack refuse it.
    auto element = root.PushBack("list", int64_t{1});
    root.Set("list", int64_t{0});
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { element->IsNull(); },
                                              "Cannot perform type check on node. Node does not exist."));
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { element->ToString(); },
                                              "Cannot serialize JSON. Node does not exist."));
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { root.Set("copy", element); },
                                              "Invalid object passed to set at key: copy"));
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { root.PushBack("l2", element); },
                                              "Invalid value passed to be pushed for key: l2"));
    // Parse on the orphaned wrapper gives it a document of its own and leaves the root unchanged.
    element->Parse("[3]");
    EXPECT_EQ(element->ToString(), "[3]");
    EXPECT_EQ(root.ToString(), "{\"list\":0}");
}

TEST(NlohmannJsonWrapperTest, SetWithWrapperStoresADeepCopy)
{
    auto root = std::make_shared<NlohmannJsonWrapper>();
    auto source = Parsed(R"({"x":[1]})");
    // Set copies the source, so pushing 2 to the source later does not show under "copy".
    root->Set("copy", std::shared_ptr<const IJsonWrapper>(source));
    source->PushBack("x", int64_t{2});
    // Setting the root into itself copies the root as it is at that moment, so "self" holds only
    // "copy".
    root->Set("self", std::shared_ptr<const IJsonWrapper>(root));
    EXPECT_EQ(root->ToString(), "{\"copy\":{\"x\":[1]},\"self\":{\"copy\":{\"x\":[1]}}}");
    // A null wrapper or a null C string passed to Set throws.
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { root->Set("k", std::shared_ptr<const IJsonWrapper>()); },
                                              "Null object passed to set at key: k"));
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { root->Set("k", static_cast<const char*>(nullptr)); },
                                              "null value provided instead of string for key: k"));
}

TEST(NlohmannJsonWrapperTest, WritingMembersOfANonObjectFails)
{
    const auto array = Parsed("[]");
    // Each kind of write on an array fails with its own message, and the array stays empty.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { array->Set("k", int64_t{1}); }, "Node is not an object. Error in setting value at key: k"},
        {[&] { array->Set("k", "v"); }, "Node is not an object. Error in setting value at key: k"},
        {[&] { array->Set("k", std::shared_ptr<const IJsonWrapper>(Parsed("1"))); },
         "Current node is not an object. Error in setting value at key: k"},
        {[&] { array->SetNull("k"); }, "Current node is not an object."},
        {[&] { array->PushBack("k", true); },
         "Current node is not an object. Value could not be pushed at key: k"},
        {[&] { array->CreateEmptyObject("k"); },
         "Current node is not an object. Empty object could not be created at key: k"},
    };
    for (const auto& [action, expected] : cases)
    {
        EXPECT_TRUE(ThrowsWithMessage<XJsonError>(action, expected));
    }
    EXPECT_EQ(array->ToString(), "[]");
}

TEST(NlohmannJsonWrapperTest, RejectsNullSubnode)
{
    // Building a wrapper with a document but no subnode pointer throws.
    EXPECT_TRUE(ThrowsWithMessage<XJsonError>(
        [] { NlohmannJsonWrapper(std::make_shared<nlohmann::json>(), nullptr); },
        "Subnode provided is null."));
}

TEST(NlohmannJsonWrapperFactoryTest, ReplacesOutParameterWithEmptyObject)
{
    std::shared_ptr<IJsonWrapper> wrapper = Parsed("[1]");
    // Create replaces whatever the out parameter held (here "[1]") with a new empty object.
    NlohmannJsonWrapperFactory().Create(wrapper);
    EXPECT_EQ(wrapper->ToString(), "{}");
}

TEST(SerializationLibraryFactoryProviderTest, HandsOutOneSharedFactory)
{
    // The provider returns the same NlohmannJsonWrapperFactory instance on every call.
    SerializationLibraryFactoryProvider provider;
    const auto factory = provider.GetJsonWrapperFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(provider.GetJsonWrapperFactory(), factory);
    EXPECT_NE(dynamic_cast<NlohmannJsonWrapperFactory*>(factory.get()), nullptr);
}
}  // namespace

// Nesting exactly MaxNestingDepth levels parses, in arrays and in objects. One level more, 100000
// levels, and an unbalanced run of brackets are all refused, and the wrapper stays {}. The refusal
// message names 64 levels.
TEST(NlohmannJsonWrapperTest, RefusesNestingDeeperThanTheLimitWhileReading)
{
    // Wraps "1" in the given number of openers and closers; for example, nested(2, "[", "]") is
    // "[[1]]".
    const auto nested = [](int levels, const std::string& open, const std::string& close)
    {
        std::string text;
        for (int level = 0; level < levels; ++level)
        {
            text += open;
        }
        text += "1";
        for (int level = 0; level < levels; ++level)
        {
            text += close;
        }
        return text;
    };
    const int limit = IJsonWrapper::MaxNestingDepth;
    EXPECT_NO_THROW(Parsed(nested(limit, "[", "]")));
    EXPECT_NO_THROW(Parsed(nested(limit, "{\"a\":", "}")));
    const std::string refused = "Failed to parse the input string. It nests deeper than 64 levels.";
    for (const std::string& text :
         {nested(limit + 1, "[", "]"), nested(limit + 1, "{\"a\":", "}"), nested(100000, "[", "]"),
          "{\"v\":" + nested(100000, "{\"a\":", "}") + "}",
          // Unbalanced: refused for its depth before its end is read.
          std::string(100000, '[')})
    {
        NlohmannJsonWrapper wrapper;
        EXPECT_TRUE(ThrowsWithMessage<XJsonError>([&] { wrapper.Parse(text); }, refused)) << text.size();
        EXPECT_EQ(wrapper.ToString(), "{}");
    }
}
