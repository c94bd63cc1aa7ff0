// Reading the providers' answers (getCamposJsonString) and the masked copies.
#include <gtest/gtest.h>

#include "monitoring/json_fields.h"

using monitoring::getCamposJsonString;
using monitoring::mascararSegredos;

namespace {

TEST(GetCamposJsonString, ReadsAsTheWindowDoes) {
    struct Case {
        const char* json;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"status":"DONE"})", "status", "DONE"},
        {R"({"Status":"DONE"})", "STATUS", "DONE"},           // case ignored
        {R"({" status ":"DONE"})", "status", "DONE"},         // key trimmed
        {R"({"a":{"b":{"token":"x"}}})", "token", "x"},       // objects searched recursively
        {R"({"data":[{"id":"1"},{"id":"2"}]})", "id", "1"},   // first element of an array
        {R"({"data":[{"x":"1"},{"id":"2"}]})", "id", ""},     // never in the second element
        {R"({"data":[["id"],{"id":"2"}]})", "id", ""},        // first element not an object
        {R"({"id":"","inner":{"id":"7"}})", "id", "7"},       // empty value searched further
        {R"({"id":null,"id2":1,"x":{"id":"8"}})", "id", "8"}, // null is empty
        {R"({"success":true,"data":12})", "success", "true"}, // literals as text
        {R"({"n":1.50})", "n", "1.50"},                       // numbers as written
        {R"({"data":{"a":1},"a":2})", "data", ""},            // containers never match themselves
        {R"({"nome":"São João"})", "nome", "S?o Jo?o"},       // non-ASCII becomes "?"
        {R"({"nome":"\u00e9"})", "nome", "é"},                // escapes stay what they say
        {R"([{"status":"DONE"}])", "status", ""},             // not an object
        {R"({"status":"DONE")", "status", ""},                // truncated
        {"<html>502 Bad Gateway</html>", "status", ""},       // not JSON
        {"", "status", ""},
        {R"({"a":"1","a":"2"})", "a", "1"}, // first pair wins
    };
    for (const auto& c : cases)
        EXPECT_EQ(getCamposJsonString(c.json, c.key), c.expected) << c.json;
}

TEST(MascararSegredos, SecretsOfLoggedCopiesBecomeStars) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {R"({"operationCode":"N","userCode":"u","uuid":"pw"})", R"({"operationCode":"N","userCode":"u","uuid":"***"})"},
        {R"({"access_token":"abc","token_type":"bearer"})", R"({"access_token":"***","token_type":"bearer"})"},
        {R"({"data":{"Token":"abc"}})", R"({"data":{"Token":"***"}})"},
        {"password=pw&username=u&grant_type=password", "password=***&username=u&grant_type=password"},
        {R"({"status":"DONE"})", R"({"status":"DONE"})"}, // nothing secret: unchanged
        {"{ \"status\" : 1 }", "{ \"status\" : 1 }"},     // unchanged text keeps its form
        {"Connection refused", "Connection refused"},
        // JSON after a byte-order mark or blanks is still read as JSON; a
        // JSON string is no form body.
        {"\xEF\xBB\xBF{\"token\":\"abc\"}", R"({"token":"***"})"},
        {"\r\n\t {\"token\":\"abc\"}", R"({"token":"***"})"},
        {R"("password=pw")", R"("password=pw")"},
        {"Authorization: bearer abcdefgh12345", "Authorization: bearer ***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mascararSegredos(c.in), c.out) << c.in;
}

// Answers nested far beyond any real one: not a readable answer, and
// logged as text (never walked, so never a stack overflow).
TEST(MascararSegredos, AnAnswerNestedDeepIsNeverWalked) {
    const std::size_t depth = 100000;
    const std::string arrays = std::string(depth, '[') + std::string(depth, ']');
    std::string objects;
    for (std::size_t i = 0; i < depth; ++i) objects += R"({"token":)";
    objects += "1" + std::string(depth, '}');
    for (const std::string& answer : {arrays, objects, "{\"a\":" + arrays + "}"}) {
        SCOPED_TRACE(answer.substr(0, 12));
        EXPECT_EQ(monitoring::mascararSegredos(answer), answer);
        EXPECT_FALSE(monitoring::jsonComoLido(answer));
        EXPECT_FALSE(monitoring::ehObjetoJson(answer));
    }
}

} // namespace
