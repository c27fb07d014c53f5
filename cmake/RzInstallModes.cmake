# CMake makes an install's folders with the installer's umask (700 under 077), whatever
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS says for the folders it copies. These two steps open the
# folders on the way to every installed file to group and others (read and enter, never write): the
# folders of the prefix, and those the install made above it. A prefix that was there before keeps its
# own mode; so does what lies above it.

# The first install step: notes the deepest folder of the destination that exists before the install.
# Paths are made absolute as the install itself takes them: a relative prefix against the folder the
# install runs in, then DESTDIR before it, a relative DESTDIR against that folder too (`cmake --install`
# runs in the caller's folder, `ninja install` in the build folder). The walk ends at the root.
function(rz_install_modes_begin)
  install(CODE [[
    function(rz_install_absolute out path)
      get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
      set(${out} "${path}" PARENT_SCOPE)
    endfunction()
    rz_install_absolute(rz_install_prefix "${CMAKE_INSTALL_PREFIX}")
    rz_install_absolute(rz_install_root "$ENV{DESTDIR}${rz_install_prefix}")
    set(rz_install_existing "${rz_install_root}")
    while(NOT IS_DIRECTORY "${rz_install_existing}")
      get_filename_component(parent "${rz_install_existing}" DIRECTORY)
      if(parent STREQUAL rz_install_existing OR parent STREQUAL "")
        break()
      endif()
      set(rz_install_existing "${parent}")
    endwhile()
  ]])
endfunction()

# The last install step: every folder from an installed file up to the prefix, and up to the folder
# that existed, gets go+rx.
function(rz_install_modes_end)
  install(CODE [[
    set(rz_install_folders "")
    # The manifest names the files without DESTDIR (and absolute).
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      rz_install_absolute(file "$ENV{DESTDIR}${file}")
      get_filename_component(folder "${file}" DIRECTORY)
      # Every file lies below the folder that existed, which ends the walk (or the root does).
      while(NOT folder STREQUAL rz_install_existing AND NOT folder STREQUAL "/" AND NOT folder STREQUAL "")
        list(APPEND rz_install_folders "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
      endwhile()
    endforeach()
    list(REMOVE_DUPLICATES rz_install_folders)
    if(rz_install_folders)
      execute_process(COMMAND chmod go+rx ${rz_install_folders} RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "The installed folders could not be opened to all users")
      endif()
    endif()
  ]])
endfunction()
