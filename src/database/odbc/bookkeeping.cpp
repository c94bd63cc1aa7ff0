/*
 * Builds the script that creates the three bookkeeping tables, filling the type names of
 * PostgreSQL or Oracle into one shared text.
 */
#include "database/odbc/bookkeeping.h"

namespace db::odbc {

std::string bookkeepingDdl(bool postgres) {
    // A path fits in 4000 bytes (Oracle's longest VARCHAR2 in a key); a
    // workstation's name in 255.
    const std::string text = postgres ? "VARCHAR" : "VARCHAR2";
    const std::string number = postgres ? "NUMERIC" : "NUMBER";
    // The script is three statements, each ended by a semicolon. MAQUINA leads both composite
    // keys, so two workstations can record the same path without a clash.
    return std::string("CREATE TABLE ") + kPublicacaoPendente + " (MAQUINA " + text + "(255) NOT NULL, TEMPORARIO " +
           text + "(4000) NOT NULL, DEFINITIVO " + text + "(4000) NOT NULL, SUBSTITUIR " + number +
           "(1) NOT NULL, PRIMARY KEY (MAQUINA, TEMPORARIO));\n" + "CREATE TABLE " + kPastaTemporarios +
           " (MAQUINA " + text + "(255) NOT NULL, PASTA " + text +
           "(4000) NOT NULL, PRIMARY KEY (MAQUINA, PASTA));\n" + "CREATE TABLE " + kConfirmacaoTransacao +
           " (SESSAO " + number + "(19) NOT NULL PRIMARY KEY, NUMERO " + number + "(19) NOT NULL, MOMENTO " + number +
           "(19) NOT NULL);\n";
}

} // namespace db::odbc
