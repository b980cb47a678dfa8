/*
 * Checks that XLibssh2Error builds its message from the given text, "Error :", a description of
 * the code and the code in parentheses, and that it can be caught as an XSshClientError.
 */
#include <gtest/gtest.h>

#include <string>

#include "Ssh/XLibssh2Error.h"

using Ssh::XLibssh2Error;
using Ssh::XSshClientError;

TEST(XLibssh2ErrorTest, MessageCarriesTextDescriptionAndCode)
{
    struct Case
    {
        int code;
        const char* expected;
    };
    const Case cases[] = {
        {-18, "User authentication failed. Error : Authentication failed (-18)."},
        {-9, "User authentication failed. Error : Request timed out (-9)."},
        {-8, "User authentication failed. Error : Encryption key exchange with remote host failed (-8)."},
        {-39, "User authentication failed. Error : Bad usage (-39)."},
        // Codes without a description keep the frame with an empty description.
        {-21, "User authentication failed. Error :  (-21)."},
        {0, "User authentication failed. Error :  (0)."},
    };
    for (const Case& testCase : cases)
    {
        // Each case builds a new error from the same text, so only the description and the number
        // differ between expectations.
        EXPECT_STREQ(XLibssh2Error("User authentication failed.", testCase.code).what(), testCase.expected);
    }
}

TEST(XLibssh2ErrorTest, IsCaughtAsAClientError)
{
    try
    {
        throw XLibssh2Error("Ssh handshake failure.", -13);
    }
    catch (const XSshClientError& error)
    {
        EXPECT_STREQ(error.what(), "Ssh handshake failure. Error : Socket was disconnected (-13).");
    }
}
