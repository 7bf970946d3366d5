# Imported targets for the static Windows libraries that
# scripts/build-deps.sh builds into VONARI_DEPS_PREFIX:
#   vonari::sqlcipher  <sqlcipher/sqlite3.h>, sqlite3_key/sqlite3_rekey declared
#   vonari::curl       <curl/curl.h>, Schannel; CURL_STATICLIB comes along
#   vonari::jsoncpp    <json/json.h>
#   vonari::minizip    <minizip/unzip.h>, <minizip/zip.h>, <minizip/iowin32.h>
#   vonari::zlib       the MinGW sysroot's static libz.a
#   vonari::gtest  vonari::gtest_main  vonari::gmock  vonari::gmock_main
#   vonari::sipstack   baresip + rem + re (<baresip.h>, <re/re.h>, <rem/rem.h>)
#                      with the compile definitions their structures need
# and VONARI_DEPS_LICENSE_FILES: the licence texts of everything linked into
# the program (VONARI_DEPS_TEST_LICENSE_FILES: what only tests link).
include_guard(GLOBAL)

if(NOT DEFINED VONARI_DEPS_PREFIX)
  if(DEFINED ENV{VONARI_DEPS_PREFIX})
    set(_vonari_deps_default "$ENV{VONARI_DEPS_PREFIX}")
  else()
    set(_vonari_deps_default "/var/cache/vonari/deps")
  endif()
  set(VONARI_DEPS_PREFIX "${_vonari_deps_default}" CACHE PATH
      "Prefix holding the Windows libraries built by scripts/build-deps.sh")
endif()

set(_vonari_deps "${VONARI_DEPS_PREFIX}")
if(NOT EXISTS "${_vonari_deps}/share/vonari-deps/stamp")
  message(FATAL_ERROR "No dependency libraries in ${_vonari_deps}: "
                      "run scripts/build-deps.sh (or scripts/bootstrap.sh) first.")
endif()
set(VONARI_MINGW_SYSROOT "/usr/x86_64-w64-mingw32" CACHE PATH "MinGW-w64 sysroot")

# Rerun CMake when the prefix is rebuilt.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${_vonari_deps}/share/vonari-deps/stamp")

function(_vonari_static_lib target file)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing: rerun scripts/build-deps.sh")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${file}")
endfunction()

function(_vonari_prefix_lib target name)
  _vonari_static_lib(${target} "${_vonari_deps}/lib/lib${name}.a")
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_vonari_deps}/include")
endfunction()

# zlib: the static archive, not the import library beside it.
_vonari_static_lib(vonari::zlib "${VONARI_MINGW_SYSROOT}/lib/libz.a")

# SQLCipher over LibTomCrypt (with LibTomMath). UuidCreate (rpcrt4) feeds
# its random seed.
_vonari_prefix_lib(vonari::tommath tommath)
_vonari_prefix_lib(vonari::tomcrypt tomcrypt)
set_target_properties(vonari::tomcrypt PROPERTIES
  INTERFACE_LINK_LIBRARIES "vonari::tommath;advapi32")
_vonari_prefix_lib(vonari::sqlcipher sqlcipher)
set_target_properties(vonari::sqlcipher PROPERTIES
  INTERFACE_LINK_LIBRARIES "vonari::tomcrypt;rpcrt4")

_vonari_prefix_lib(vonari::curl curl)
set_target_properties(vonari::curl PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS "CURL_STATICLIB"
  INTERFACE_LINK_LIBRARIES
    "vonari::zlib;ws2_32;crypt32;bcrypt;secur32;advapi32;winmm;iphlpapi")

_vonari_prefix_lib(vonari::jsoncpp jsoncpp)

_vonari_prefix_lib(vonari::minizip minizip)
set_target_properties(vonari::minizip PROPERTIES INTERFACE_LINK_LIBRARIES "vonari::zlib")

# gtest was compiled with GTEST_HAS_PTHREAD=0 (MinGW: Win32 threads inside
# gtest); users must see the same value or its classes change layout.
_vonari_prefix_lib(vonari::gtest gtest)
set_target_properties(vonari::gtest PROPERTIES
  INTERFACE_COMPILE_DEFINITIONS "GTEST_HAS_PTHREAD=0")
_vonari_prefix_lib(vonari::gtest_main gtest_main)
set_target_properties(vonari::gtest_main PROPERTIES INTERFACE_LINK_LIBRARIES "vonari::gtest")
_vonari_prefix_lib(vonari::gmock gmock)
set_target_properties(vonari::gmock PROPERTIES INTERFACE_LINK_LIBRARIES "vonari::gtest")
_vonari_prefix_lib(vonari::gmock_main gmock_main)
set_target_properties(vonari::gmock_main PROPERTIES INTERFACE_LINK_LIBRARIES "vonari::gmock")

# baresip's libraries. HAVE_INET6 changes the size of struct sa, so every
# user must compile with exactly these definitions. Headers: <re/re.h>,
# <rem/rem.h>, <baresip.h>; re's and rem's own folders are on the path too,
# because their headers include each other by bare name.
_vonari_prefix_lib(vonari::re re)
set_target_properties(vonari::re PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES
    "${_vonari_deps}/include;${_vonari_deps}/include/re;${_vonari_deps}/include/rem"
  INTERFACE_COMPILE_DEFINITIONS
    "WIN32;__ssize_t_defined;HAVE_INTTYPES_H;HAVE_STDBOOL_H;HAVE_INET6;USE_ZLIB;STATIC=1"
  INTERFACE_LINK_LIBRARIES "vonari::zlib;winmm;iphlpapi;ws2_32;wsock32")
_vonari_prefix_lib(vonari::rem rem)
set_target_properties(vonari::rem PROPERTIES INTERFACE_LINK_LIBRARIES "vonari::re")
_vonari_prefix_lib(vonari::baresip baresip)
set_target_properties(vonari::baresip PROPERTIES
  INTERFACE_LINK_LIBRARIES "vonari::rem;vonari::re")
add_library(vonari::sipstack INTERFACE IMPORTED GLOBAL)
set_target_properties(vonari::sipstack PROPERTIES INTERFACE_LINK_LIBRARIES "vonari::baresip")

# Licence texts, from the prefix's index (file, library, version, used-by).
set(VONARI_DEPS_LICENSE_FILES "")
set(VONARI_DEPS_TEST_LICENSE_FILES "")
file(STRINGS "${_vonari_deps}/share/licenses/index.txt" _vonari_lic_lines REGEX "^[^#]")
foreach(_line IN LISTS _vonari_lic_lines)
  string(REPLACE "\t" ";" _fields "${_line}")
  list(GET _fields 0 _file)
  list(GET _fields 3 _use)
  if(_use STREQUAL "program")
    list(APPEND VONARI_DEPS_LICENSE_FILES "${_vonari_deps}/share/licenses/${_file}")
  else()
    list(APPEND VONARI_DEPS_TEST_LICENSE_FILES "${_vonari_deps}/share/licenses/${_file}")
  endif()
endforeach()
unset(_vonari_lic_lines)
