// The Oracle script shipped for the database administrator (not run here):
// Oracle's own types and statements only, every table, sequence and index of
// the description, and the key list as a global temporary table whose rows
// stay the session's.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "database/schema/ddl.h"
#include "database/schema/description.h"

namespace {

TEST(OracleScript, HoldsEverythingInOraclesOwnWords) {
    const std::string script = db::schema::script(db::schema::Target::Oracle);
    for (const char* foreign : {"IF NOT EXISTS", "\\bBIGINT\\b", "\\bBYTEA\\b", "\\bTIMESTAMP\\b", "\\bTEXT\\b",
                                "\\bVARCHAR\\(", "INSERT OR", "ON CONFLICT", "ERP_SYSDATE", "CURRENT_SETTING", "\\{S\\}"})
        EXPECT_FALSE(std::regex_search(script, std::regex(foreign))) << foreign;
    EXPECT_NE(script.find("CREATE GLOBAL TEMPORARY TABLE NORVA.CLAUSULA_IN ("), std::string::npos);
    EXPECT_NE(script.find(") ON COMMIT PRESERVE ROWS;"), std::string::npos);
    EXPECT_NE(script.find("DATA DATE DEFAULT SYSDATE NOT NULL"), std::string::npos); // default before the constraint
    for (const auto* schema : db::schema::all()) {
        const std::string prefix = std::string(schema->name) + ".";
        for (const auto& t : schema->tables)
            EXPECT_NE(script.find("CREATE TABLE " + prefix + std::string(t.name) + " ("), std::string::npos) << t.name;
        for (auto s : schema->sequences)
            EXPECT_NE(script.find("CREATE SEQUENCE " + prefix + std::string(s) + " START WITH 1"), std::string::npos)
                << s;
        for (const auto& i : schema->indexes)
            EXPECT_NE(script.find("INDEX " + prefix + std::string(i.name) + " ON " + prefix + std::string(i.table)),
                      std::string::npos)
                << i.name;
        for (const auto& v : schema->views)
            EXPECT_NE(script.find("CREATE OR REPLACE VIEW " + prefix + std::string(v.name) + " AS"), std::string::npos);
    }
    // The view reads its tables by their schema: Oracle resolves a bare
    // name in the schema of whoever runs the script.
    EXPECT_NE(script.find("FROM NORVA_FRO.EQUIPAMENTO E"), std::string::npos);
    // A row every database starts with is written once, also when the
    // script runs again over it.
    EXPECT_NE(script.find("INSERT INTO NORVA.USUARIO (USUARIO, NOME, ADMINISTRADOR) SELECT 'NORVA', "
                          "'Proprietário do banco', 1 FROM DUAL WHERE NOT EXISTS"),
              std::string::npos);
}

} // namespace
