# Other workstations for the settings tests: processes of their own that
# write keys of the same status file.
add_executable(qv_settings_worker ${CMAKE_SOURCE_DIR}/tests/shared/worker/SettingsWorker.cpp)
target_link_libraries(qv_settings_worker PRIVATE qv_shared)
add_dependencies(test_shared qv_settings_worker)
target_compile_definitions(test_shared PRIVATE QV_SETTINGS_WORKER="$<TARGET_FILE:qv_settings_worker>")
