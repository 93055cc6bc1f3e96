# Another workstation holding a data file while an editor saves.
add_dependencies(test_masterdata qv_file_hold_worker)
target_compile_definitions(test_masterdata PRIVATE QV_FILE_HOLD_WORKER="$<TARGET_FILE:qv_file_hold_worker>")
