#pragma once
// The texts of one exchange-log row as they are stored: the identifier with
// the operation's word, the situation the status gives, and the copies of
// the request and the answer with every secret hidden. Kept apart from the
// database so that what a service's answer turns into can be read without
// writing it.
#include <string>

#include "monitoring/json_fields.h"
#include "monitoring/monitoring_sql.h"

namespace monitoring {

// The row of one exchange, all but the resource's id and the time. `tipo`
// 0 to 4 is INCLUSÃO, ALTERAÇÃO, CONSULTA, EXCLUSÃO or PATCH after the
// prefix; `segredos` are hidden by value as the window hides them.
sql::LinhaLog linhaDoLog(int tipo, const std::string& prefixo, const std::string& retorno, const std::string& envio,
                         const std::string& chave, int statusCode, const Segredos& segredos);

} // namespace monitoring
