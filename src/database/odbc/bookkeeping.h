#pragma once
// The plug-in's own tables in the ERP's server database, beside the ERP's
// in NORVA_VEN: the files due to go out with committed transactions and the
// folders of their temporaries, kept per workstation (several share the
// database, each publishes its own files), and the commit witness of each
// session (what a commit whose answer was lost really did).
// Their columns are described with the ERP's tables
// (schema::serverBookkeeping()).
namespace db::odbc {

inline constexpr const char* kPublicacaoPendente = "NORVA_VEN.PUBLICACAO_PENDENTE";
inline constexpr const char* kPastaTemporarios = "NORVA_VEN.PASTA_TEMPORARIOS";
inline constexpr const char* kConfirmacaoTransacao = "NORVA_VEN.CONFIRMACAO_TRANSACAO";

} // namespace db::odbc
