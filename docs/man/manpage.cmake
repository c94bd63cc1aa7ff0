# Writes a man page from a hand-written template and the program's own help,
# so the page says what --help says, whatever its wording:
#   @AJUDA@     the output of "PROGRAMA --help"
#   @COMANDOS@  one subsection per command, with "PROGRAMA COMMAND --help";
#               the commands are the words the help shows at the start of a
#               line (after the program's name, if any) or right after the
#               program's name, that the program answers with a help of
#               their own
#   @VERSAO@    the project's version
#   @DATA@      the build date (SOURCE_DATE_EPOCH, when set, for packages)
# Usage: cmake -DPROGRAMA=exe -DPAGINA=name -DVERSAO=v -DMODELO=in -DSAIDA=out -P manpage.cmake
cmake_minimum_required(VERSION 3.25)
foreach(v PROGRAMA PAGINA VERSAO MODELO SAIDA)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "manpage.cmake: ${v} is not set")
  endif()
endforeach()

# Runs the program; its standard output and error together, as a reader of
# the terminal sees them.
function(ajuda resultado codigo)
  execute_process(COMMAND ${PROGRAMA} ${ARGN} --help
                  OUTPUT_VARIABLE texto ERROR_VARIABLE texto RESULT_VARIABLE rc TIMEOUT 60)
  set(${resultado} "${texto}" PARENT_SCOPE)
  set(${codigo} "${rc}" PARENT_SCOPE)
endfunction()

# Text shown as it is: roff's escape character, the dashes (so they copy as
# the hyphen-minus a shell expects) and lines that roff would take for
# requests are escaped.
function(literal texto resultado)
  string(REPLACE "\\" "\\e" t "${texto}")
  string(REPLACE "-" "\\-" t "${t}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" t "${t}")
  string(REGEX REPLACE "\n+$" "" t "${t}")
  set(${resultado} ".nf\n${t}\n.fi" PARENT_SCOPE)
endfunction()

ajuda(geral rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAMA} --help ended with ${rc}:\n${geral}")
endif()
literal("${geral}" AJUDA)

file(READ ${MODELO} pagina)
set(COMANDOS "")
if(pagina MATCHES "@COMANDOS@")
  get_filename_component(nome ${PROGRAMA} NAME)
  string(REGEX MATCHALL "(^|\n)[ \t]*(${nome}[ \t]+)?[a-z][a-z0-9-]*" inicios "${geral}")
  string(REGEX MATCHALL "${nome}[ \t]+[a-z][a-z0-9-]*" depois "${geral}")
  set(vistos "")
  foreach(trecho IN LISTS inicios depois)
    string(REGEX REPLACE "^.*[ \t\n]" "" palavra "${trecho}")
    if(palavra STREQUAL nome OR palavra IN_LIST vistos)
      continue()
    endif()
    list(APPEND vistos ${palavra})
    ajuda(texto rc ${palavra})
    if(NOT rc EQUAL 0 OR texto STREQUAL geral)
      continue()
    endif()
    literal("${texto}" bloco)
    string(REPLACE "-" "\\-" titulo "${palavra}")
    string(APPEND COMANDOS ".SS ${titulo}\n${bloco}\n")
  endforeach()
  if(COMANDOS STREQUAL "")
    message(WARNING "manpage.cmake: no command of ${nome} found in its --help")
  endif()
  string(REGEX REPLACE "\n$" "" COMANDOS "${COMANDOS}")
endif()

string(TIMESTAMP DATA "%Y-%m-%d" UTC)
string(REPLACE "@AJUDA@" "${AJUDA}" pagina "${pagina}")
string(REPLACE "@COMANDOS@" "${COMANDOS}" pagina "${pagina}")
string(REPLACE "@VERSAO@" "${VERSAO}" pagina "${pagina}")
string(REPLACE "@DATA@" "${DATA}" pagina "${pagina}")
file(WRITE ${SAIDA}.tmp "${pagina}")
file(RENAME ${SAIDA}.tmp ${SAIDA})
