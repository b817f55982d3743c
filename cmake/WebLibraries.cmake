# The libraries in the browser, under the names the Linux build gives its own. SDL 1.2 and the
# fixed-function GL are emscripten's (its SDL emulation and its legacy GL emulation); libopenmpt
# and GLU as built by tools/build-web.sh into ZELVA_WEB_PREFIX; images are read by stb_image
# (Debian's libstb-dev, header only) in the platform layer instead of SDL_image.
if(NOT ZELVA_WEB_PREFIX)
  message(FATAL_ERROR "ZELVA_WEB_PREFIX: the folder of the libraries (tools/build-web.sh sets it)")
endif()
set(ZELVA_STB_INCLUDE /usr/include/stb CACHE PATH "The folder of stb_image.h")

include(${CMAKE_CURRENT_LIST_DIR}/InterfaceLibrary.cmake)

# emscripten's SDL headers are those of SDL 1.3: they sit in their own folder of its system root.
zelva_interface(SDL INCLUDES ${EMSCRIPTEN_SYSROOT}/include/SDL)
zelva_interface(SDL_IMAGE)
target_include_directories(PkgConfig::SDL_IMAGE SYSTEM INTERFACE ${ZELVA_STB_INCLUDE})
zelva_interface(GL LINK -sLEGACY_GL_EMULATION=1)
# Debian's GLU ahead of emscripten's partial one: the same mipmaps as on Linux.
zelva_interface(GLU INCLUDES ${ZELVA_WEB_PREFIX}/include LINK "${ZELVA_WEB_PREFIX}/lib/libGLU.a;PkgConfig::GL")
zelva_interface(OPENMPT INCLUDES ${ZELVA_WEB_PREFIX}/include LINK ${ZELVA_WEB_PREFIX}/lib/libopenmpt.a)

# libopenmpt reports failures by C++ exceptions.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page: the show started by the page (after a click or key: browsers start sound only after
# one), its loop handing control to the browser every frame (asyncify), its exit reported to the
# page. The show folder is not linked in: the page loads it as a disk packed apart
# (tools/build-web.sh), so that a maker packs their own without building.
#   ZELVA_WEB_SHELL    the page's HTML
set(ZELVA_WEB_SHELL ${PROJECT_SOURCE_DIR}/platform/web/shell.html CACHE FILEPATH "The page around the show")
function(zelva_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sEXIT_RUNTIME=1 -sINVOKE_RUN=0 -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=67108864 -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=callMain,FS -sMINIFY_HTML=0
    "SHELL:--shell-file ${ZELVA_WEB_SHELL}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ZELVA_WEB_SHELL})
endfunction()
