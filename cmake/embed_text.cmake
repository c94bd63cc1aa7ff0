# Writes a C++ source whose function returns the text of a file, so a text
# kept as its own file (a SQL script an installer may also run by hand) is
# compiled into the library unchanged.
#   cmake -DENTRADA=file -DSAIDA=out.cpp -DNAMESPACE=a::b -DFUNCAO=name -P embed_text.cmake
cmake_minimum_required(VERSION 3.25)
foreach(v ENTRADA SAIDA NAMESPACE FUNCAO)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "embed_text.cmake: ${v} is not set")
  endif()
endforeach()
file(READ "${ENTRADA}" texto)
set(delimitador "texto_embutido")
string(FIND "${texto}" ")${delimitador}\"" encontrado)
if(NOT encontrado EQUAL -1)
  message(FATAL_ERROR "${ENTRADA} contém o delimitador )${delimitador}\"")
endif()
get_filename_component(nome "${ENTRADA}" NAME)
file(WRITE "${SAIDA}"
  "// Made at build time from ${nome}; edit that file instead.\n"
  "#include <string_view>\n\n"
  "namespace ${NAMESPACE} {\n\n"
  "std::string_view ${FUNCAO}() {\n"
  "    static constexpr std::string_view texto = R\"${delimitador}(${texto})${delimitador}\";\n"
  "    return texto;\n"
  "}\n\n"
  "} // namespace ${NAMESPACE}\n")
