# Another workstation for the dispatch board tests: a process of its own
# that adds, changes and finishes jobs on the same data folder.
add_executable(qv_dispatch_worker ${CMAKE_SOURCE_DIR}/tests/dispatch/worker/DispatchWorker.cpp)
target_link_libraries(qv_dispatch_worker PRIVATE qv_dispatch)
add_dependencies(test_dispatch qv_dispatch_worker)
target_compile_definitions(test_dispatch PRIVATE QV_DISPATCH_WORKER="$<TARGET_FILE:qv_dispatch_worker>")
target_include_directories(qv_dispatch_worker PRIVATE ${CMAKE_SOURCE_DIR}/tests)

# Another workstation holding a data file while the board loads or part-way
# through a daily run.
add_dependencies(test_dispatch qv_file_hold_worker)
target_compile_definitions(test_dispatch PRIVATE QV_FILE_HOLD_WORKER="$<TARGET_FILE:qv_file_hold_worker>")
