#pragma once
// The registry answer as the batch check reads it.
#include <string>

namespace registry {

enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

// All fields text, in the order the registry query fills them.
struct TXMLCadastro {
    std::string XML;
    std::string SituacaoRetorno;
    std::string MotivoRetorno;
    std::string SituacaoCadastro;
    std::string Nome;
    std::string Fantasia;
    std::string CNPJ;
    std::string IE;
    std::string Endereco;
    std::string Numero;
    std::string Bairro;
    std::string Cidade;
    std::string CEP;
    std::string UF;
    std::string RegimeApuracao;
    std::string CNAE;
};

} // namespace registry
