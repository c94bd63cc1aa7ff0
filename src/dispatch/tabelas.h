/*
 * Holds the qualified database names as compile-time constants, so that a name is spelled in one
 * place and callers pass the constant on.
 */
#pragma once
// Names of the tables the dispatch reads and writes.
namespace dispatch::tabela {
// UnidadeRemessa locks rows of this table by SEQUENCIAL_PEDIDO before it looks for orders already
// recorded.
inline constexpr const char* PEDIDO = "NORVA_VEN.PEDIDO";
inline constexpr const char* ITEM_PEDIDO = "NORVA_VEN.ITEM_PEDIDO";
inline constexpr const char* PRODUTO = "NORVA_VEN.PRODUTO";
inline constexpr const char* PEDIDO_INTEGRACAO = "NORVA_VEN.PEDIDO_INTEGRACAO";
inline constexpr const char* CLIENTE = "NORVA_FIN.CLIENTE";
inline constexpr const char* LOCAL_ENTREGA = "NORVA_FIN.LOCAL_ENTREGA";
inline constexpr const char* TIPO_CADASTRO = "NORVA_FIN.TIPO_CADASTRO";
inline constexpr const char* REPRESENTANTE = "NORVA_FIN.REPRESENTANTE";
inline constexpr const char* EQUIPAMENTO = "NORVA_FRO.EQUIPAMENTO";
inline constexpr const char* SQ_PEDIDO_INTEGRACAO = "NORVA_VEN.SQ_PEDIDO_INTEGRACAO";
} // namespace dispatch::tabela

// The initial load's lists.
namespace dispatch::tabela {
// This block reopens the namespace above, so both lists share one scope and a name used there
// cannot be defined again here.
inline constexpr const char* PARAMETROS = "NORVA_VEN.PARAMETROS";
inline constexpr const char* FAMILIA = "NORVA_MAT.FAMILIA";
inline constexpr const char* GRUPO = "NORVA_MAT.GRUPO";
inline constexpr const char* MATERIAL = "NORVA_MAT.MATERIAL";
inline constexpr const char* MODELO = "NORVA_FRO.MODELO";
inline constexpr const char* PROPRIETARIO = "NORVA_FRO.PROPRIETARIO";
inline constexpr const char* DENOMINACAO = "NORVA_FRO.DENOMINACAO";
} // namespace dispatch::tabela
