# The libraries on Windows, under the names the Linux build gives its own: SDL2, SDL2_image,
# libopenmpt, libpng and GLU as built by tools/build-windows.sh into ZELVA_WINDOWS_PREFIX (read
# from their pkg-config files, linked statically), OpenGL from Windows itself. Every program
# is linked statically, the C++ runtime and winpthreads included, so that it needs no DLL.
if(NOT ZELVA_WINDOWS_PREFIX)
  message(FATAL_ERROR "ZELVA_WINDOWS_PREFIX: the folder of the libraries (tools/build-windows.sh sets it)")
endif()
set(ENV{PKG_CONFIG_LIBDIR} ${ZELVA_WINDOWS_PREFIX}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# The entry routine stays `main` (SDL2 would rename it for its own start-up, which the show
# replaces: see startLogFiles); console tools do not become windowed programs.
set(zelva_sdl_start_flags -lmingw32 -lSDL2main -mwindows -Dmain=SDL_main)

include(${CMAKE_CURRENT_LIST_DIR}/InterfaceLibrary.cmake)

function(zelva_static_package name module)
  pkg_check_modules(${name}_PC REQUIRED ${module})
  set(link ${${name}_PC_STATIC_LDFLAGS})
  set(compile ${${name}_PC_STATIC_CFLAGS_OTHER})
  set(includes ${${name}_PC_STATIC_INCLUDE_DIRS})
  # The compiler's own folder must stay behind ours (GLU's header would lose to Windows' glu.h).
  list(REMOVE_ITEM includes /usr/x86_64-w64-mingw32/include)
  list(REMOVE_ITEM link ${zelva_sdl_start_flags})
  list(REMOVE_ITEM compile ${zelva_sdl_start_flags})
  zelva_interface(${name} INCLUDES ${includes} LINK ${link} COMPILE ${compile})
endfunction()

zelva_static_package(SDL sdl2)
set_property(TARGET PkgConfig::SDL APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS SDL_MAIN_HANDLED)
zelva_static_package(OPENMPT libopenmpt)
zelva_static_package(PNG libpng)
# SDL2_image's CMake build writes no pkg-config file: its static library with libpng under it.
zelva_interface(SDL_IMAGE INCLUDES ${ZELVA_WINDOWS_PREFIX}/include/SDL2
                LINK ${ZELVA_WINDOWS_PREFIX}/lib/libSDL2_image.a PkgConfig::PNG PkgConfig::SDL)

zelva_interface(GL LINK opengl32)
# Debian's GLU rather than Windows' glu32: the same mipmaps as on Linux. Its header comes first.
# (Its pkg-config file asks for a gl.pc, which Windows has no need of.) opengl32 is named again after
# it, not as PkgConfig::GL: a target's items stand once on the link line, and a program whose GL
# came first would leave the static GLU's calls unresolved.
zelva_interface(GLU INCLUDES ${ZELVA_WINDOWS_PREFIX}/include LINK ${ZELVA_WINDOWS_PREFIX}/lib/libGLU.a opengl32)

add_link_options(-static)
# zlib's static library, not its import library (find_package would take the DLL's).
set(ZLIB_USE_STATIC_LIBS ON)
# printf and friends as C99 says (two-digit exponents, %zu, %lld), the same text as on Linux.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)
