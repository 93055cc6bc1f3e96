# A second workstation for the start-up tests: a process of its own with a
# program folder of its own that starts up on the same data folder and keeps
# its data layer open.
add_executable(qv_startup_worker ${CMAKE_SOURCE_DIR}/tests/app/worker/StartUpWorker.cpp)
target_link_libraries(qv_startup_worker PRIVATE qv_app)
add_dependencies(test_app qv_startup_worker)
target_compile_definitions(test_app PRIVATE QV_STARTUP_WORKER="$<TARGET_FILE:qv_startup_worker>")

# Another workstation holding a data file while a window's code waits for it.
add_dependencies(test_app qv_file_hold_worker)
target_compile_definitions(test_app PRIVATE QV_FILE_HOLD_WORKER="$<TARGET_FILE:qv_file_hold_worker>")
