// The Visilog answer read into routes before anything is written.
#include <gtest/gtest.h>

#include <optional>

#include "returns/visilog_answer.h"

using namespace returns;

namespace {

// Checks how the text of a route answer becomes route objects, with no database or network
// involved. Each test hands a string to parseVisilogRoutes and looks at the routes returned or at
// the exception raised. Two exception types split the failures: VisilogAnswerUnreadable for text
// that cannot be taken as JSON at all, including nesting that is too deep, and
// VisilogAnswerMalformed for JSON of the wrong shape, whose message names the route, stop or field
// at fault. kRoutes is the valid answer shared by the first tests; its second route deliberately
// has no stop list.
const std::string kRoutes =
    R"([{"ROT_PLACA":"ABC-1234","ROT_CODROTA":17,"ROT_LISTPED":[)"
    R"({"PED_DOC":101,"PED_ROTA_SEQ":1,"PED_ROTA":9},{"PED_DOC":102,"PED_ROTA_SEQ":2,"PED_ROTA":9},)"
    R"({"PED_DOC":103,"PED_ROTA_SEQ":3,"PED_ROTA":9}]},{"ROT_PLACA":"","ROT_CODROTA":"R-2"}])";

TEST(VisilogAnswer, DropsTAndOneCharacterOnlyWhenTheAnswerBeginsWithT) {
    // The last variant puts a two-byte UTF-8 character after the "T". Dropping one byte instead of
    // one character would leave half of it in front of the JSON.
    for (const std::string& answer : {kRoutes, "T|" + kRoutes, "T " + kRoutes, "T\xC2\xA7" + kRoutes}) {
        SCOPED_TRACE(answer.substr(0, 4));
        const auto routes = parseVisilogRoutes(answer);
        ASSERT_EQ(routes.size(), 2u);
        EXPECT_EQ(routes[0].placa, "ABC-1234");
        // The code arrives as the number 17 in the first route and as the text "R-2" in the
        // second; both are kept as text.
        EXPECT_EQ(routes[0].codRota, "17");
        EXPECT_EQ(routes[1].placa, "");
        EXPECT_EQ(routes[1].codRota, "R-2");
        EXPECT_TRUE(routes[1].stops.empty());
    }
    // Without "T" the whole answer is JSON: a leading separator is not dropped.
    EXPECT_THROW(parseVisilogRoutes("|" + kRoutes), VisilogAnswerUnreadable);
}

TEST(VisilogAnswer, LastDeliveryIsLoadedFirst) {
    const auto routes = parseVisilogRoutes(kRoutes);
    const auto& r = routes[0];
    ASSERT_EQ(r.stops.size(), 3u);
    std::vector<double> loading;
    for (const auto& s : r.stops) loading.push_back(r.loadingOrder(s));
    // With three stops the expected order equals 3 + 1 - PED_ROTA_SEQ, so delivery 1 is loaded
    // third and delivery 3 first. The stops themselves stay in the order of the answer, as the
    // checks on stops[2] show.
    EXPECT_EQ(loading, (std::vector<double>{3, 2, 1}));
    EXPECT_EQ(r.stops[2].pedido.asInt(), 103);
    EXPECT_EQ(r.stops[2].rota.asInt(), 9);
}

TEST(VisilogAnswer, AnswersThatAreNotJsonAreUnreadable) {
    // "T" and "T|" leave nothing once the prefix is dropped. That counts as unreadable, not as an
    // empty list of routes.
    for (const std::string answer : {"", "T", "T|", "Erro: conta bloqueada", "[{\"ROT_PLACA\":\"A\"", "T|[1,2"}) {
        SCOPED_TRACE(answer);
        EXPECT_THROW(parseVisilogRoutes(answer), VisilogAnswerUnreadable);
    }
}

TEST(VisilogAnswer, MalformedRoutesAndStopsNameWhatIsWrong) {
    struct Case {
        std::string answer;
        std::string message;
    };
    // Routes and stops are counted from 1 in the messages. The expected text is a fragment, so a
    // case may leave out the part that names the position.
    const Case cases[] = {
        {R"({"ROT_PLACA":"A"})", "não é uma lista de rotas"},
        {R"("texto")", "não é uma lista de rotas"},
        {R"([1])", "a rota 1 da resposta não é um objeto"},
        {R"([{"ROT_CODROTA":5}])", "a rota 1 da resposta não tem \"ROT_PLACA\""},
        {R"([{"ROT_PLACA":["A"]}])", "\"ROT_PLACA\" da rota 1 da resposta não é um texto"},
        {R"([{"ROT_PLACA":"A","ROT_LISTPED":{}}])", "\"ROT_LISTPED\" da rota 1 da resposta não é uma lista"},
        {R"([{"ROT_PLACA":"A"},{"ROT_PLACA":"B","ROT_LISTPED":[7]}])", "o pedido 1 da rota 2 da resposta não é um objeto"},
        {R"([{"ROT_PLACA":"A","ROT_LISTPED":[{"PED_ROTA_SEQ":1,"PED_ROTA":1}]}])", "não tem \"PED_DOC\""},
        {R"([{"ROT_PLACA":"A","ROT_LISTPED":[{"PED_DOC":1,"PED_ROTA":1}]}])", "não tem \"PED_ROTA_SEQ\""},
        {R"([{"ROT_PLACA":"A","ROT_LISTPED":[{"PED_DOC":1,"PED_ROTA_SEQ":1}]}])", "não tem \"PED_ROTA\""},
        {R"([{"ROT_PLACA":"A","ROT_LISTPED":[{"PED_DOC":"101","PED_ROTA_SEQ":1,"PED_ROTA":1}]}])",
         "o campo \"PED_DOC\" do pedido 1 da rota 1 da resposta não é um número"},
        {R"([{"ROT_PLACA":"A","ROT_LISTPED":[{"PED_DOC":1,"PED_ROTA_SEQ":null,"PED_ROTA":1}]}])",
         "\"PED_ROTA_SEQ\" do pedido 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        try {
            parseVisilogRoutes(c.answer);
            // Reached when the parser returns normally. An exception of another type,
            // VisilogAnswerUnreadable included, passes the catch below and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const VisilogAnswerMalformed& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Nested beyond any answer the service gives: not read at all.
TEST(VisilogAnswer, DeeplyNestedAnswerIsRefusedWithoutExhaustingTheStack) {
    const std::size_t depth = 500000;
    // The brackets are balanced, so depth is the one thing wrong with the text. A parser that
    // recursed once per level without a limit would risk overflowing the stack here.
    const std::string nested = std::string(depth, '[') + std::string(depth, ']');
    EXPECT_THROW(parseVisilogRoutes(nested), VisilogAnswerUnreadable);
    // The limit also holds inside a stop list, and 100 levels already exceed it. Without it the
    // inner list would be reported as a stop that is not an object, which is
    // VisilogAnswerMalformed and not the type expected here.
    const std::string inObject = R"([{"ROT_PLACA":"A","ROT_LISTPED":)" + std::string(100, '[') + std::string(100, ']') + "}]";
    EXPECT_THROW(parseVisilogRoutes(inObject), VisilogAnswerUnreadable);
}

// Order and route numbers: whole values read as integers, anything else
// (a fraction, a number beyond any integer) as the number it is, never
// converted out of range (the sanitized build stops at such a conversion).
TEST(VisilogAnswer, StopNumbersBeyondAnyIntegerStayNumbers) {
    struct Case {
        const char* number;
        std::optional<long long> whole; // the integer read, if one
        double value;
    };
    // 8999999999999999 lies below 2^53 (9007199254740992), so a double holds it exactly and it is
    // read as an integer. 9.1e15 lies above that and stays a double although it has no fraction.
    // "101.0" shows that the value decides, not the way it is written.
    const Case cases[] = {
        {"101", 101, 101},
        {"101.0", 101, 101},
        {"8999999999999999", 8999999999999999, 8999999999999999.0},
        {"9.1e15", std::nullopt, 9.1e15},
        {"101.5", std::nullopt, 101.5},
        {"3.33e69", std::nullopt, 3.33e69},
        {"-3.33e69", std::nullopt, -3.33e69},
        {"18446744073709551615", std::nullopt, 18446744073709551615.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The same number goes into PED_DOC and PED_ROTA, so one answer checks the conversion of
        // both fields.
        const std::string answer = std::string(R"([{"ROT_PLACA":"A","ROT_LISTPED":[{"PED_DOC":)") + c.number +
                                   R"(,"PED_ROTA_SEQ":1,"PED_ROTA":)" + c.number + "}]}]";
        const auto routes = parseVisilogRoutes(answer);
        ASSERT_EQ(routes.at(0).stops.size(), 1u);
        for (const db::Value& v : {routes[0].stops[0].pedido, routes[0].stops[0].rota}) {
            EXPECT_EQ(v.isInt(), c.whole.has_value());
            if (c.whole) {
                EXPECT_EQ(v.asInt(), *c.whole);
            }
            // asDouble must give the value for integers too, so this comparison runs for both
            // kinds.
            EXPECT_EQ(v.asDouble(), c.value);
        }
    }
}

TEST(VisilogAnswer, PlatesAndRouteCodesMayComeAsNumbersOrNull) {
    // A null stop list is read as no stops, like a missing one, whereas an object in its place is
    // malformed.
    const auto routes = parseVisilogRoutes(R"([{"ROT_PLACA":1234,"ROT_CODROTA":null,"ROT_LISTPED":null}])");
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].placa, "1234");
    EXPECT_EQ(routes[0].codRota, "");
    EXPECT_TRUE(routes[0].stops.empty());
}

} // namespace
