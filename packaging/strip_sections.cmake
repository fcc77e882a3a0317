# Run by CPack on the staged package (CPACK_PRE_BUILD_SCRIPTS): the programs without the
# sections no one needs at run time (the compiler's .comment and the .note ones), as Debian's own
# tools strip them.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/libexec/velto/*")
foreach(program IN LISTS programs)
    if(NOT IS_SYMLINK "${program}" AND NOT IS_DIRECTORY "${program}")
        execute_process(COMMAND "${CPACK_VELTO_STRIP}" --remove-section=.comment --remove-section=.note --strip-unneeded
                                "${program}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()
