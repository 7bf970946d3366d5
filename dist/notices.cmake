# Assembles NOTICES.txt from the licence texts of everything linked into vonari.exe.
#   cmake -DOUT=file -DINDEX=index.txt -P notices.cmake
get_filename_component(dir "${INDEX}" DIRECTORY)
file(WRITE "${OUT}" "Vonari includes the following third-party software.\n\n"
  "The GCC runtime libraries (libgcc, libstdc++) are linked in under the GCC Runtime "
  "Library Exception, which asks for no notice.\n")
file(STRINGS "${INDEX}" lines REGEX "^[^#]")
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 title)
  list(GET fields 2 version)
  list(GET fields 3 use)
  if(use STREQUAL "program")
    file(READ "${dir}/${name}" text)
    file(APPEND "${OUT}" "\n\n==== ${title} (${version}) ====\n\n${text}")
  endif()
endforeach()
