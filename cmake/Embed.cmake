# corvanta_embed_text(TARGET name NAMESPACE ns OUTPUT_DIR dir FILES file:symbol ...)
# Turns text files into `extern const std::string_view ns::symbol` definitions in the build tree.
function(corvanta_embed_text target)
  cmake_parse_arguments(E "" "NAMESPACE;HEADER" "FILES" ${ARGN})
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/embedded)
  set(header ${out_dir}/${E_HEADER})
  set(sources)
  set(decls)
  foreach(pair IN LISTS E_FILES)
    string(REPLACE ":" ";" parts ${pair})
    list(GET parts 0 file)
    list(GET parts 1 symbol)
    get_filename_component(abs ${file} ABSOLUTE)
    set(cpp ${out_dir}/${symbol}.cpp)
    add_custom_command(
      OUTPUT ${cpp}
      COMMAND embed_text ${abs} ${cpp} ${E_NAMESPACE} ${symbol} ${E_HEADER}
      DEPENDS embed_text ${abs}
      COMMENT "Embedding ${file}")
    list(APPEND sources ${cpp})
    string(APPEND decls "extern const std::string_view ${symbol};\n")
  endforeach()
  file(MAKE_DIRECTORY ${out_dir})
  file(CONFIGURE OUTPUT ${header} CONTENT "// Generated: embedded text files.\n#pragma once\n#include <string_view>\nnamespace ${E_NAMESPACE} {\n${decls}}\n")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${out_dir})
endfunction()
