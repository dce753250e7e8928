# cmake -DFOLDER=<folder> -DOUTPUT=<file> -P OvEmbedFiles.cmake: writes, for every file of the
# folder in name order, one C++ initializer {"name", std::string_view("bytes", size)}, to be
# included inside an array's braces.
file(GLOB names RELATIVE ${FOLDER} ${FOLDER}/*)
list(SORT names)
string(REPEAT "[0-9a-f]" 64 line_of_hex)
set(text "// Written at build time from the files that ovskin draws.\n")
foreach(name IN LISTS names)
  file(READ ${FOLDER}/${name} hex HEX)
  file(SIZE ${FOLDER}/${name} size)
  # 32 bytes to a line, every byte as an escape (so that no escape swallows a following digit).
  string(REGEX REPLACE "(${line_of_hex})" "\\1\n" hex "${hex}")
  string(REGEX REPLACE "\n$" "" hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(REPLACE "\n" "\"\n     \"" escaped "${escaped}")
  string(APPEND text "    {\"${name}\",\n     std::string_view(\"${escaped}\",\n                      ${size})},\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
