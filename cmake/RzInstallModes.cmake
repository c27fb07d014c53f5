# CMake makes an install's folders with the installer's umask (700 under 077), whatever
# CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS says for the folders it copies. These two steps open the
# folders on the way to every installed file to group and others (read and enter, never write): the
# folders of the prefix, and those the install made above it. A prefix that was there before keeps its
# own mode; so does what lies above it.

# The first install step: notes the deepest folder of the destination that exists before the install.
function(rz_install_modes_begin)
  install(CODE [[
    set(rz_install_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
    set(rz_install_existing "${rz_install_root}")
    while(NOT IS_DIRECTORY "${rz_install_existing}")
      get_filename_component(rz_install_existing "${rz_install_existing}" DIRECTORY)
    endwhile()
  ]])
endfunction()

# The last install step: every folder from an installed file up to the prefix, and up to the folder
# that existed, gets go+rx.
function(rz_install_modes_end)
  install(CODE [[
    set(rz_install_folders "")
    # The manifest names the files without DESTDIR.
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      get_filename_component(folder "$ENV{DESTDIR}${file}" DIRECTORY)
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
