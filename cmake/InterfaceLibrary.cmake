# zelva_interface(NAME [INCLUDES dirs] [LINK items] [COMPILE options])
# A library known by its folders and flags alone, as PkgConfig::NAME: the name the Linux build's
# pkg-config gives it, so that the folders' CMakeLists files are the same on every system.
function(zelva_interface name)
  cmake_parse_arguments(I "" "" "INCLUDES;LINK;COMPILE" ${ARGN})
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  set_target_properties(PkgConfig::${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${I_INCLUDES}"
    INTERFACE_LINK_LIBRARIES "${I_LINK}"
    INTERFACE_COMPILE_OPTIONS "${I_COMPILE}")
endfunction()
