# vostrik_content(<target> <source folder> <assets folder>): compiles a content source tree (data/
# and scenes/ of .vc files) with the content compiler into an assets/ tree, rebuilt whenever a
# source or the compiler changes.
function(vostrik_content target src dst)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${src}/*.vc)
  set(stamp ${dst}/.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${dst}
    COMMAND vostrik_contentc ${src} ${dst}
    DEPENDS vostrik_contentc ${srcs}
    COMMENT "Compiling ${src} into ${dst}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${stamp})
endfunction()
